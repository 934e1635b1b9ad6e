#pragma once

#include "tev/region.hpp"

namespace tev {
class AccessibilityBridge;
}

namespace tev {

class Surface;
class Window;

// What a window tree needs from the application that shows it: the frame, damage, the mouse
// capture and the keyboard focus. The root of a shown tree holds one, and every window of the
// tree reaches it through the tree (Window::host), never through a global.
class WindowHost {
  public:
    virtual ~WindowHost() = default;

    // The root window of the tree this host shows.
    virtual const Window& root() const = 0;
    virtual Surface& frame() = 0;
    // Device pixels to repaint in the next paint pass.
    virtual void damage(const Region& area) = 0;
    // The device pixels the next paint pass repaints.
    virtual const Region& pendingDamage() const = 0;
    // Whether a paint pass is painting the frame now.
    virtual bool repainting() const = 0;
    // Device pixels drawn outside the paint pass, to show with the next present.
    virtual void notePresented(const DeviceRect& area) = 0;
    virtual bool setCapture(Window& window, bool capture) = 0;
    virtual const Window* focusHolder() const = 0;
    virtual bool focusShown() const = 0;
    // A window is being hidden or destroyed: the focus leaves it and its descendants.
    virtual void dropFocusWithin(const Window& window) = 0;
    // A window is going away: drops every reference to it (queued events, capture, press).
    // Its focus went with dropFocusWithin, while its descendants could still be found.
    virtual void forget(const Window& window) = 0;
    // The screen readers' bridge, while one is attached; nullptr otherwise.
    virtual AccessibilityBridge* accessibility() const = 0;
};

}  // namespace tev
