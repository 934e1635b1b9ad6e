#pragma once

#include <memory>
#include <stdexcept>
#include <vector>

#include "tev/keys.hpp"
#include "tev/region.hpp"

namespace tev {

// The libraries' interface: exported from the shared libraries, which hide the rest.
#pragma GCC visibility push(default)

class Surface;

// The display cannot be opened, or went away while the program ran. Start-up reports it with
// one line on stderr and exit status 2.
class DisplayError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// What the user did, as a backend reports it: pointer actions at device pixels of the
// unscaled window (top-left origin, may lie outside the window while the mouse is captured),
// the close request, and the system taking the mouse away in the middle of a drag; a key
// pressed (by its meaning, whatever the keyboard's layout) with the modifiers held;
// notches of the mouse wheel turned with the pointer at (x, y); and the window losing or
// regaining the keyboard focus of the desktop. A backend only translates the
// system's reports into these values; what they do is the platform's.
struct InputEvent {
    enum class Kind {
        Press,
        Move,
        Release,
        Close,
        CaptureLost,
        Key,
        Wheel,
        FocusLost,
        FocusGained
    };
    Kind kind = Kind::Move;
    int x = 0;
    int y = 0;
    // Kind::Key only.
    Key key{};
    KeyModifiers modifiers;
    // Kind::Wheel only: notches to the right (negative: left) and up (negative: down).
    int wheelRight = 0;
    int wheelUp = 0;

    InputEvent() = default;
    InputEvent(Kind inputKind, int inputX, int inputY) : kind(inputKind), x(inputX), y(inputY) {}
    static InputEvent keyPress(Key key, KeyModifiers modifiers = {}) {
        InputEvent input(Kind::Key, 0, 0);
        input.key = key;
        input.modifiers = modifiers;
        return input;
    }
    static InputEvent wheel(int x, int y, int right, int up) {
        InputEvent input(Kind::Wheel, x, y);
        input.wheelRight = right;
        input.wheelUp = up;
        return input;
    }
    friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

// The name of 0.1.0, when the type carried only the pointer; kept for the 0.1 releases.
using PointerInput [[deprecated("use tev::InputEvent")]] = InputEvent;

// Where the frame shows: its top-left pixel in the pixels of the window that shows it and on
// the screen, and how many times it is enlarged.
struct FramePlacement {
    int windowX = 0;
    int windowY = 0;
    int screenX = 0;
    int screenY = 0;
    int scale = 1;
};

// The seam between the platform and a place to show the window: the offscreen backend keeps
// frames in memory, the window backend shows them on the desktop and reads the real mouse.
class Backend {
  public:
    virtual ~Backend() = default;

    // The frame the platform paints into, once, at start-up. A window backend may put it on
    // memory of its own (its window's framebuffer), so that presenting copies nothing; by
    // default it is a surface of the platform's own.
    virtual std::unique_ptr<Surface> createFrame(int width, int height);

    // Shows the parts of the frame in `changed`.
    virtual void present(const Surface& frame, const Region& changed) = 0;
    // Blocks until the user acts and appends what happened to `input` (at least one entry).
    // `frame` is the frame as last presented, for backends that look at it.
    virtual void waitForInput(const Surface& frame, std::vector<InputEvent>& input) = 0;
    // The platform's mouse capture changed; a window backend holds the system's capture.
    virtual void captureChanged(bool /*held*/) {}
    // Where the frame shows now; by default unscaled at the screen's top-left corner.
    virtual FramePlacement framePlacement() const { return {}; }

    // A descriptor that becomes readable, one byte a request, when the program is asked from
    // outside to close (start-up makes SIGTERM, SIGINT and SIGHUP such requests); -1: none.
    // A backend watches it while it waits for input, and reports each request as the end of
    // any drag under way (CaptureLost) followed by a close request.
    void watchCloseRequests(int descriptor) { closeRequests_ = descriptor; }
    // A descriptor that becomes readable when the screen readers' bridge has work; -1: none.
    // A window backend watches it too while it waits for input, and returns when it is
    // readable, with no input then if none came. A backend without a desktop has no bridge.
    void watchDescriptor(int descriptor) { bridgeRequests_ = descriptor; }

  protected:
    int closeRequestDescriptor() const { return closeRequests_; }
    int bridgeDescriptor() const { return bridgeRequests_; }
    // Reads one waiting request from the descriptor, without waiting: whether there was one.
    bool takeCloseRequest() const;

  private:
    int closeRequests_ = -1;
    int bridgeRequests_ = -1;
};

#pragma GCC visibility pop

}  // namespace tev
