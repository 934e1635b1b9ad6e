#pragma once

// The test kit: drives a control of one's own the way a user would, inside a test's own
// process, with no display. It makes an application on the offscreen backend, pushes
// pointer, key and wheel input into the same event queue a program reads (at device pixels
// or at a control's own coordinates), dispatches the events as an event loop does, paints
// and reads pixels back, and compares a frame with a PNG picture. It works with any test
// framework, or none: nothing here needs one. Link tev::tevtesting (pkg-config:
// tevslider-testing). docs/testing.md shows a whole test.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "tev/application.hpp"
#include "tev/application_driver.hpp"
#include "tev/color.hpp"
#include "tev/event_codes.hpp"
#include "tev/geometry.hpp"
#include "tev/keys.hpp"
#include "tev/offscreen.hpp"
#include "tev/surface.hpp"
#include "tev/tev_crt.hpp"
#include "tev/window.hpp"

namespace tev::testing {

// The libraries' interface: exported from the shared libraries, which hide the rest.
#pragma GCC visibility push(default)

// A device pixel: column x from the left edge, row y from the top, as in a screenshot.
struct DevicePixel {
    int x = 0;
    int y = 0;
    friend bool operator==(const DevicePixel&, const DevicePixel&) = default;
};

// The device pixel of a point in a window's own coordinates (origin at its bottom-left
// pixel, y up), whole pixels taken as the platform places them.
DevicePixel devicePixelOf(const Window& window, PositionPair pos);

// The device row of a row in the application window's coordinates (bottom-left origin).
inline int deviceRow(int windowY) {
    return TevCrt::PixelHeight - 1 - windowY;
}

// An application on the offscreen backend for one test. Controls made while it lives belong
// to it (the application made last is the one in force). Input goes into the application's
// event queue and waits there until a dispatch hands it on, so a test sees the calls in the
// order the user's actions cause them: dispatch after every action for a user acting slowly,
// once after a burst for a fast one.
class TestApp {
  public:
    explicit TestApp(std::string title = "test");
    ~TestApp();
    TestApp(const TestApp&) = delete;
    TestApp& operator=(const TestApp&) = delete;

    Application& app() { return *app_; }
    // Damage, a paint pass run at once, the frame, the input queue: the application driven
    // from outside its event loop.
    ApplicationDriver& driver() { return driver_; }
    OffscreenBackend& backend() { return *backend_; }
    TevCrt& window() { return app_->appWindow(); }

    // Pointer input at device pixels (top-left origin, like a screenshot).
    void press(int x, int y);
    void move(int x, int y);
    void release(int x, int y);
    // A press and its release at one pixel.
    void click(int x, int y);
    // Notches of the wheel to the right and up (negative: left, down) at a device pixel.
    void wheel(int x, int y, int right, int up);

    // The same at a point in a control's own coordinates (bottom-left origin, y up).
    void press(const Window& control, PositionPair pos);
    void move(const Window& control, PositionPair pos);
    void release(const Window& control, PositionPair pos);
    void click(const Window& control, PositionPair pos);
    void wheel(const Window& control, PositionPair pos, int right, int up);

    // A key pressed with the modifiers held; it goes to the control that holds the focus.
    void key(Key key, KeyModifiers modifiers = {});
    // The user asks to close the window (the close button).
    void requestClose();

    // Fetches the next event (waiting for the backend's input when none is queued) and hands
    // it to its target; answers its code.
    EventCode dispatchOne();
    // Dispatches every queued event, including the ones that handling them posts; answers how
    // many were dispatched.
    int dispatchAll();
    // Dispatches queued events until one with `code` has been dispatched; answers whether it
    // was.
    bool dispatchUntil(EventCode code);

    // Repaints what is damaged and answers the frame, as the user would now see it.
    const Surface& paint();
    // The color of a device pixel, and of a point in a control's coordinates, once painted.
    Rgb pixel(int x, int y);
    Rgb pixel(const Window& control, PositionPair pos);

  private:
    OffscreenBackend* backend_;
    std::unique_ptr<Application> app_;
    ApplicationDriver driver_;
};

// The event loop of a program: fetches and dispatches until the close request has been
// dispatched.
void runUntilClose();

// What comparing a frame with a picture found. Converts to true when every pixel matched;
// otherwise `message` says what differs: the sizes, or how many pixels and the first of them
// with both colors.
struct ImageComparison {
    bool matches = false;
    long differingPixels = 0;
    std::optional<DevicePixel> firstDifference;
    std::string message;
    explicit operator bool() const { return matches; }
};

// Compares a frame with the PNG picture at `pngPath`, pixel for pixel. When they differ and
// `diffPath` is given, writes there a picture of the frame's size with the differing pixels
// in red on white. A picture that cannot be read raises a RuntimeError naming the file.
ImageComparison compareWithPng(const Surface& frame, const std::string& pngPath,
                               const std::string& diffPath = {});

// Reads a PNG picture into a surface; raises a RuntimeError naming the file when it cannot.
std::unique_ptr<Surface> loadPng(const std::string& path);

// A color as "(red, green, blue)", for failure messages.
std::string describe(Rgb color);

#pragma GCC visibility pop

}  // namespace tev::testing
