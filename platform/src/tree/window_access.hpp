#pragma once

#include <memory>
#include <string>

#include "tev/window.hpp"
#include "tree/draw_target.hpp"
#include "tree/window_canvas.hpp"

namespace tev {

// The platform's one door to a window's private side: the tree edits that keep its
// invariants, device geometry, hit-testing, the host of its tree, and its drawing mode. Only
// the platform's own sources include this header; a class derived from a control has none of
// it.
class WindowAccess {
  public:
    // Geometry and hit-testing.
    static int deviceLeft(const Window& window) { return window.deviceLeft(); }
    static int deviceBottomRow(const Window& window) { return window.deviceBottomRow(); }
    static PositionPair toLocal(const Window& window, int deviceX, int deviceY) {
        return window.toLocal(deviceX, deviceY);
    }
    static PositionPair pointerToLocal(const Window& window, int deviceX, int deviceY) {
        return window.pointerToLocal(deviceX, deviceY);
    }
    static Window* windowAt(Window& window, int deviceX, int deviceY) {
        return window.windowAt(deviceX, deviceY);
    }
    static Region unobscuredRegion(const Window& window) { return window.unobscuredRegion(); }

    // Tree edits.
    static void checkParent(const Window& window, const Window* parent,
                            const std::string& operation) {
        window.checkParent(parent, operation);
    }
    static void attachTo(Window& window, Window* parent, const std::string& operation) {
        window.attachTo(parent, operation);
    }
    static void detach(Window& window) {
        if (window.parent_ != nullptr) {
            window.detach();
        }
    }
    static void moveTo(Window& window, PositionPair pos) { window.moveTo(pos); }
    static void resizeTo(Window& window, SizePair size) { window.resizeTo(size); }
    static void setVisible(Window& window, bool visible) { window.setVisible(visible); }
    static void place(Window& window, PositionPair pos, SizePair size, bool visible) {
        window.place(pos, size, visible);
    }
    static void setOwner(Window& window, Window* owner) { window.setOwner(owner); }
    static void damage(const Window& window, const Region& area) { window.damage(area); }

    // The host of the window's tree.
    static WindowHost* host(const Window& window) { return window.host(); }
    static void joinHost(Window& window, const std::weak_ptr<WindowHost>& host) {
        window.joinHost(host);
    }
    static void adoptHost(Window& window, const std::weak_ptr<WindowHost>& host) {
        window.adoptHost(host);
    }

    // Drawing: the canvas a control gives its window, and the paint pass's binding.
    static void setCanvas(Window& window, WindowCanvas& canvas) { window.canvas_ = &canvas; }
    static WindowCanvas& canvas(const Window& window) {
        return window.canvas_ != nullptr ? *window.canvas_ : WindowCanvas::plain();
    }
    static const DrawTarget* paintTarget(const Window& window) { return window.paintTarget_; }
    static void bindPaintTarget(Window& window, const DrawTarget* target) {
        window.paintTarget_ = target;
    }
    static void paintLook(Window& window, Surface& frame, const Region& clip) {
        canvas(window).paintLook(window, frame, clip);
    }
    static DrawTarget drawTarget(Window& window) { return canvas(window).drawTarget(window); }
    static void aim(Window& window, DrawTarget& target, const DeviceRect& reach) {
        canvas(window).aim(window, target, reach);
    }
    static void noteDrawn(Window& window, const DrawTarget& target, const DeviceRect& touched) {
        canvas(window).noteDrawn(window, target, touched);
    }
};

}  // namespace tev
