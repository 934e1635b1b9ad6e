#pragma once

#include <optional>

#include "runtime/posted_event.hpp"
#include "tev/backend.hpp"

namespace tev {

class EventQueue;
class FocusChain;
class Window;

// Turns the pointer's input into events for windows: hit-tests the tree, addresses the event
// in the receiving window's own coordinates, keeps the one pointer to the control that holds
// the mouse capture, makes a click of a press and a release on the same control, and ends a
// drag whose capture the system took away.
class PointerRouter {
  public:
    PointerRouter(Window& root, Backend& backend, FocusChain& focus);

    // The event for a press, movement, release or turn of the wheel; nothing for input that
    // concerns no window. The click after a release goes first into `queue`.
    std::optional<PostedEvent> route(const InputEvent& input, EventQueue& queue);

    bool setCapture(Window& window, bool capture);
    Window* captureHolder() const { return capture_; }
    // Takes the capture from its holder and answers the release that ends its drag, at the
    // pointer's last position; nothing when no control holds the capture.
    std::optional<PostedEvent> releaseCapture();

    // A window is going away: it holds the capture and the press no longer.
    void forget(const Window& window);

  private:
    std::optional<PostedEvent> routeWheel(const InputEvent& input);

    Window& root_;
    Backend& backend_;
    FocusChain& focus_;
    Window* capture_ = nullptr;
    Window* pressTarget_ = nullptr;
    int lastX_ = 0;
    int lastY_ = 0;
};

}  // namespace tev
