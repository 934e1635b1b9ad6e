#pragma once

#include <functional>
#include <optional>

#include "runtime/posted_event.hpp"
#include "tev/backend.hpp"
#include "tev/region.hpp"

namespace tev {

class Window;

// The keyboard focus: which control key events are addressed to, and whether the focus
// shows. Tab and Shift+Tab move it along the showing controls that accept it, parents before
// children and siblings in creation order; a press of the left button gives it to the control
// pressed (or the nearest ancestor that accepts it). The focus shows only once the keyboard
// has moved or used it, until the next press, so a session with the mouse alone never shows
// or repaints a focus mark. While the window does not have the desktop's keyboard focus the
// mark is hidden, and it shows again when the focus comes back.
class FocusChain {
  public:
    using DamageSink = std::function<void(const Region&)>;
    // Told whenever the focus moves to another control (or to none): from, to.
    using MoveObserver = std::function<void(Window* previous, Window* current)>;

    FocusChain(Window& root, DamageSink damage);

    Window* holder() const { return holder_; }
    // Whether the focus mark shows: the keyboard has used the focus, and the window has the
    // desktop's keyboard focus.
    bool shown() const { return shown_ && windowFocused_; }

    // A press on `target`; hides the focus mark.
    void pressed(Window* target);
    // A key: Tab moves the focus (unless a drag is on), any other key becomes an event for the
    // focus holder, or for the root when none holds it.
    std::optional<PostedEvent> routeKey(const InputEvent& input, bool dragging);

    // Gives the focus to `window` as the keyboard would (the mark shows), when it accepts it
    // and shows; answers whether it holds the focus now.
    bool give(Window& window);
    void observeMoves(MoveObserver observer) { moved_ = std::move(observer); }

    // The application window lost or regained the desktop's keyboard focus.
    void windowFocusChanged(bool focused);

    // A window is being hidden or destroyed: the focus leaves it and its descendants.
    void dropWithin(const Window& window);

  private:
    // Moves the focus to the next (or previous) control in the chain, wrapping around.
    void move(bool backwards);
    // Sets the focus and whether it shows; damages the controls whose look that changes.
    void set(Window* window, bool shown);
    // Damages the controls whose focus mark appears or goes between `before` and now.
    void damageChange(Window* before);

    Window& root_;
    DamageSink damage_;
    Window* holder_ = nullptr;
    bool shown_ = false;
    bool windowFocused_ = true;
    MoveObserver moved_;
};

}  // namespace tev
