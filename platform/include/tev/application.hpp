#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "tev/message_param.hpp"

namespace tev {

// The libraries' interface: exported from the shared libraries, which hide the rest.
#pragma GCC visibility push(default)

class AccessibilityBridge;
class Backend;
class Region;
class Surface;
class TevCrt;
class Window;
struct InputEvent;

// The running application: the application window on a backend, and the pieces that serve
// it, each with one job: the event queue, the pointer router (hit-test, capture, clicks),
// the focus chain (Tab and keys) and the paint pass (damage, repaint, present). This class
// only puts them together and hands the event loop its next event. The free functions of the
// platform (PostAppEvent, AppEvent, SetAppWindow, the text functions) act on the application
// in force: the one made last of those still alive. Several may live at once (a test helper
// beside the program's own) and end in any order; when the one in force ends, the one made
// before it that is still alive is in force again. A control stays with the application whose
// window it was created in.
class Application {
  public:
    Application(std::string title, std::unique_ptr<Backend> backend);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The application in force; raises a RuntimeError naming `operation` when there is none.
    static Application& current(const char* operation);
    static Application* currentOrNull();

    TevCrt& appWindow();
    const std::string& title() const;

    // The event queue: one FIFO of posted events and input, in the order they arrive.
    void post(EventCode code, MessageParam mp1, MessageParam mp2, Window* target);
    // Answers the next event; when the queue is empty it repaints, presents and waits for the
    // backend's input first.
    EventCode next(MessageParam& mp1, MessageParam& mp2, Window*& target);
    bool hasPending() const;

    // Mouse capture: the control that receives all mouse events, wherever the pointer is.
    bool setCapture(Window& window, bool capture);
    Window* captureHolder() const;

    // Keyboard focus: the control that key events are addressed to, or none, and whether the
    // focus shows (only once the keyboard has moved or used it, until the next press).
    Window* focusHolder() const;
    bool focusShown() const;

    // Runs when the close request (the close button, Ctrl+Q, a replay's close) is taken from
    // the queue, before the program sees it: the window then shows what the user last saw.
    void onCloseRequest(std::function<void()> observer);

    // Screen readers: the bridge that tells them about the window tree, attached once at
    // start-up (through ApplicationDriver) where the desktop has an accessibility bus;
    // nullptr when none is attached.
    AccessibilityBridge* accessibility() const;
    // Gives `window` the keyboard focus as the keyboard would, when it accepts it and shows;
    // answers whether it holds the focus now.
    bool giveFocus(Window& window);

  private:
    // Start-up, the test kit and benchmarks drive the application from outside its event
    // loop through ApplicationDriver (<tev/application_driver.hpp>).
    friend class ApplicationDriver;

    Backend& backend();
    void pushInput(const InputEvent& input);
    std::size_t pendingCount() const;
    void damage(const Region& area);
    long long repaint();
    const Region& pendingDamage() const;
    Surface& frame();
    void attachAccessibility(std::unique_ptr<AccessibilityBridge> bridge);

    class Parts;
    // Shared with the window tree, which holds it weakly as its host: a window that outlives
    // the application finds no host instead of a dangling one.
    std::shared_ptr<Parts> parts_;
};

// The event queue of the application in force.
void PostAppEvent(EventCode nEvent, const MessageParam& mp1, const MessageParam& mp2,
                  Window* oTarget);
EventCode AppEvent(MessageParam& mp1, MessageParam& mp2, Window*& oTarget);
// Answers the application window.
TevCrt& SetAppWindow();

#pragma GCC visibility pop

}  // namespace tev
