#pragma once

#include <optional>

namespace tev {

// The libraries' interface: exported from the shared libraries, which hide the rest.
#pragma GCC visibility push(default)

class Window;

// What a control is, for a screen reader.
enum class AccessibleRole {
    Frame,   // the application window
    Panel,   // a static control: a flat face, or a container of other controls
    Image,   // a static control that shows a bitmap
    Slider,  // a control whose value is one of a range of whole numbers
};

// The value of a control that has one: a whole number from `minimum` to `maximum`, and whether
// the control runs up and down the screen rather than across it.
struct AccessibleRange {
    int minimum = 0;
    int maximum = 0;
    int current = 0;
    bool vertical = false;
    friend bool operator==(const AccessibleRange&, const AccessibleRange&) = default;
};

// What the platform tells a screen reader's bridge while the program runs, and how the bridge
// joins the event loop. The application owns it; everything here runs on the thread of the
// event loop.
class AccessibilityBridge {
  public:
    virtual ~AccessibilityBridge() = default;

    // A descriptor that becomes readable when the bridge has work (a request from a screen
    // reader); the window backend wakes its wait for it. -1 for none.
    virtual int descriptor() const = 0;
    // Handles whatever arrived, without blocking; called from the event loop before it waits.
    virtual void dispatch() = 0;

    // The keyboard focus moved from `previous` to `current` (either may be nullptr).
    virtual void focusChanged(Window* previous, Window* current) = 0;
    // A control's value changed.
    virtual void valueChanged(Window& control) = 0;
    // `child` joined (added) or left `parent`'s children.
    virtual void childrenChanged(Window& parent, Window& child, bool added) = 0;
    // A window is going away: the bridge forgets it.
    virtual void forget(const Window& window) = 0;
    // The application window gained or lost the desktop's keyboard focus.
    virtual void activeChanged(bool active) = 0;
};

#pragma GCC visibility pop

}  // namespace tev
