/*
 * Carries out TestApp's actions: each user action becomes an InputEvent pushed through the driver
 * into the application's queue, and nothing reaches a control until a dispatch member takes events
 * out and hands them to their target windows. The overloads taking a control turn its point into a
 * device pixel with devicePixelOf and call the device-pixel forms. paint and pixel repaint through
 * the driver before reading the frame.
 */
#include <sstream>

#include "tev/testing.hpp"

namespace tev::testing {

// Example: a device area at row 100 with height 40 puts the window's y 0 on row 139 and its y 39
// on row 100.
DevicePixel devicePixelOf(const Window& window, PositionPair pos) {
    // The window's device area starts at its column 0; its row 0 is the area's last row.
    const DeviceRect area = window.deviceRect();
    return {area.x + toPixel(pos.x, "devicePixelOf"),
            area.y + area.height - 1 - toPixel(pos.y, "devicePixelOf")};
}

namespace {

// The backend's address is stored before the Application takes ownership of it, so TestApp can
// keep reaching it.
std::unique_ptr<Application> offscreenApplication(std::string title, OffscreenBackend*& backend) {
    auto made = std::make_unique<OffscreenBackend>();
    backend = made.get();
    return std::make_unique<Application>(std::move(title), std::move(made));
}

}  // namespace

// Members start in declaration order, so backend_ is set inside app_'s initializer and driver_
// gets the finished application.
TestApp::TestApp(std::string title)
    : backend_(nullptr), app_(offscreenApplication(std::move(title), backend_)), driver_(*app_) {}

TestApp::~TestApp() = default;

void TestApp::press(int x, int y) {
    driver_.pushInput({InputEvent::Kind::Press, x, y});
}

void TestApp::move(int x, int y) {
    driver_.pushInput({InputEvent::Kind::Move, x, y});
}

void TestApp::release(int x, int y) {
    driver_.pushInput({InputEvent::Kind::Release, x, y});
}

// Both events are queued before any dispatch, at one pixel with no move between them.
void TestApp::click(int x, int y) {
    press(x, y);
    release(x, y);
}

void TestApp::wheel(int x, int y, int right, int up) {
    driver_.pushInput(InputEvent::wheel(x, y, right, up));
}

void TestApp::press(const Window& control, PositionPair pos) {
    const DevicePixel at = devicePixelOf(control, pos);
    press(at.x, at.y);
}

void TestApp::move(const Window& control, PositionPair pos) {
    const DevicePixel at = devicePixelOf(control, pos);
    move(at.x, at.y);
}

void TestApp::release(const Window& control, PositionPair pos) {
    const DevicePixel at = devicePixelOf(control, pos);
    release(at.x, at.y);
}

void TestApp::click(const Window& control, PositionPair pos) {
    const DevicePixel at = devicePixelOf(control, pos);
    click(at.x, at.y);
}

void TestApp::wheel(const Window& control, PositionPair pos, int right, int up) {
    const DevicePixel at = devicePixelOf(control, pos);
    wheel(at.x, at.y, right, up);
}

void TestApp::key(Key key, KeyModifiers modifiers) {
    driver_.pushInput(InputEvent::keyPress(key, modifiers));
}

void TestApp::requestClose() {
    driver_.pushInput({InputEvent::Kind::Close, 0, 0});
}

// next fills the parameters and the target window that the event is handed to.
EventCode TestApp::dispatchOne() {
    MessageParam mp1;
    MessageParam mp2;
    Window* target = nullptr;
    const EventCode code = app_->next(mp1, mp2, target);
    target->HandleEvent(code, mp1, mp2);
    return code;
}

// hasPending is checked before each dispatch, so dispatchOne never waits for input here, and
// events posted by handlers are dispatched and counted too.
int TestApp::dispatchAll() {
    int count = 0;
    while (app_->hasPending()) {
        dispatchOne();
        ++count;
    }
    return count;
}

// Events queued after the wanted one stay queued.
bool TestApp::dispatchUntil(EventCode wanted) {
    while (app_->hasPending()) {
        if (dispatchOne() == wanted) {
            return true;
        }
    }
    return false;
}

const Surface& TestApp::paint() {
    driver_.repaint();
    return driver_.frame();
}

// Repaints on every call, so a read sees damage from events already dispatched.
Rgb TestApp::pixel(int x, int y) {
    return paint().rgbAt(x, y);
}

Rgb TestApp::pixel(const Window& control, PositionPair pos) {
    const DevicePixel at = devicePixelOf(control, pos);
    return pixel(at.x, at.y);
}

void runUntilClose() {
    EventCode code = 0;
    MessageParam mp1;
    MessageParam mp2;
    Window* target = nullptr;
    // The close request itself is still dispatched before the loop ends.
    while (code != CloseRequest) {
        code = AppEvent(mp1, mp2, target);
        target->HandleEvent(code, mp1, mp2);
    }
}

std::string describe(Rgb color) {
    std::ostringstream out;
    // Each channel is turned into int so it prints as a number, e.g. (255, 0, 0).
    out << "(" << int{color.red} << ", " << int{color.green} << ", " << int{color.blue} << ")";
    return out.str();
}

}  // namespace tev::testing
