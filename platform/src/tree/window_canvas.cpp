#include "tree/window_canvas.hpp"

#include "tev/surface.hpp"
#include "tree/window_access.hpp"
#include "tree/window_host.hpp"

namespace tev {

WindowCanvas& WindowCanvas::plain() {
    static WindowCanvas canvas;
    return canvas;
}

void WindowCanvas::paintLook(Window&, Surface&, const Region&) {}

DrawTarget WindowCanvas::drawTarget(Window& window) {
    if (const DrawTarget* bound = WindowAccess::paintTarget(window)) {
        return *bound;
    }
    const int left = WindowAccess::deviceLeft(window);
    const int bottomRow = WindowAccess::deviceBottomRow(window);
    WindowHost* host = WindowAccess::host(window);
    if (host == nullptr) {
        // A window in no shown tree (inside a control that was never created) shows nothing,
        // so its drawing lands nowhere.
        static Surface nowhere(1, 1);
        return {&nowhere, left, bottomRow, Region()};
    }
    // Outside the paint pass a window draws only where it shows itself: not over the windows
    // stacked above it, nor over its children when it clips them.
    Region clip = window.isShowing() ? WindowAccess::unobscuredRegion(window) : Region();
    return {&host->frame(), left, bottomRow, std::move(clip)};
}

void WindowCanvas::aim(Window&, DrawTarget&, const DeviceRect&) {}

void WindowCanvas::beforeRepaint(Window&, const Surface&, const Region&) {}

void WindowCanvas::noteDrawn(Window& window, const DrawTarget&, const DeviceRect& touched) {
    // Inside the paint pass the frame is presented anyway; outside it, show what was drawn.
    if (WindowAccess::paintTarget(window) == nullptr) {
        if (WindowHost* host = WindowAccess::host(window)) {
            host->notePresented(touched);
        }
    }
}

}  // namespace tev
