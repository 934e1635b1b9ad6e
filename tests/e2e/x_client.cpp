/*
 * Drives an X server from a test through Xlib and the XTest extension: fake pointer motions,
 * button presses and key events enter the server as a device's would, window and root properties
 * are read and written, and screen pixels are read back into a Screenshot. Almost every action
 * ends with an XSync round trip, so the server has handled it before the test goes on. X protocol
 * errors are gathered into one process-wide string by the handler the constructor installs,
 * takeErrors hands them over, and findWindow drops the BadWindow errors of its own tree walk. The
 * probe and focus windows are made on first use and kept, while each putInFrame makes a new frame
 * window.
 */
#include "x_client.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "support/x_window_search.hpp"
#include "tev/surface.hpp"

namespace tev::e2e {

namespace {

// Xlib reports protocol errors through one process-wide handler; the test collects them
// instead of letting the default handler end the test binary.
std::string gErrors;

// Returning without ending the process lets the test go on; each error becomes one line holding
// its text and the request's major opcode, so findWindow can sort lines by their leading error
// name.
int collectError(Display* display, XErrorEvent* error) {
    char text[256];
    XGetErrorText(display, error->error_code, text, sizeof text);
    gErrors += std::string(text) + " (request " + std::to_string(error->request_code) + ")\n";
    return 0;
}

// A client message of 32-bit values, `type` about `window`, its data all zero.
XEvent clientMessage(Display* display, Window window, const char* type) {
    // Zeroing the whole event leaves every unset data slot, serial and send_event at zero, so
    // callers fill only the slots they need.
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, type, False);
    event.xclient.format = 32;
    return event;
}

}  // namespace

Rgb Screenshot::at(int x, int y) const {
    // Rows lie one after another, width pixels each: in a shot 100 wide, (3, 2) is element 203; x
    // and y must lie inside the shot, and the channels come out of bits 16 to 23, 8 to 15 and 0 to
    // 7.
    const std::uint32_t value = pixels[static_cast<std::size_t>(y) * width + x];
    return {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value)};
}

void Screenshot::writePng(const std::string& path) const {
    std::vector<std::uint32_t> copy = pixels;
    // The Surface is built over a local copy of the pixels, with a row stride of width * 4 bytes
    // for the 32-bit values.
    const Surface surface(copy.data(), width, height, width * 4);
    surface.writePng(path);
}

XClient::XClient(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
    if (display_ == nullptr) {
        throw std::runtime_error("cannot open the X display " + display);
    }
    // The handler is process-wide and replaces Xlib's default one, which would end the process on
    // the first error.
    XSetErrorHandler(collectError);
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(display_, &eventBase, &errorBase, &major, &minor)) {
        // A constructor that throws runs no destructor, so the display is closed here by hand.
        XCloseDisplay(display_);
        throw std::runtime_error("the X server " + display + " has no XTest extension");
    }
}

XClient::~XClient() {
    XCloseDisplay(display_);
}

int XClient::screenWidth() const {
    return DisplayWidth(display_, DefaultScreen(display_));
}

int XClient::screenHeight() const {
    return DisplayHeight(display_, DefaultScreen(display_));
}

void XClient::sync() {
    XSync(display_, False);
}

std::optional<XWindowId> XClient::findWindow(const std::string& title) {
    // Windows come and go while the tree is walked (Wine makes short-lived ones of its own): a
    // window gone between being listed and being asked about is no error of the program under
    // test, and only such errors of the walk are dropped.
    XSync(display_, False);
    // Errors from before the walk are set aside after a round trip has brought in any still
    // pending, so the collection afterwards holds only the walk's own.
    const std::string before = std::exchange(gErrors, std::string());
    const std::optional<XWindowId> found =
        testing::findViewableWindow(display_, DefaultRootWindow(display_), title);
    // A second round trip makes the server report every error of the walk's requests before they
    // are sorted.
    XSync(display_, False);
    // The walk's errors are swapped out and the earlier ones put back; each walk line not starting
    // with BadWindow is then appended again.
    std::istringstream during(std::exchange(gErrors, before));
    for (std::string line; std::getline(during, line);) {
        if (!line.starts_with("BadWindow")) {
            gErrors += line + "\n";
        }
    }
    return found;
}

ScreenRect XClient::placement(XWindowId window) {
    XWindowAttributes attributes;
    // A zero status means the window no longer exists, and the attributes would be unset.
    if (XGetWindowAttributes(display_, window, &attributes) == 0) {
        throw std::runtime_error("the program's window is gone");
    }
    int x = 0;
    int y = 0;
    Window child = 0;
    // The attributes give the position inside the parent, which under a reparenting window manager
    // is its frame; translating the window's origin to the root gives its place on the screen.
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    return {x, y, attributes.width, attributes.height};
}

void XClient::movePointer(int x, int y) {
    XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
    sync();
}

void XClient::floodPointer(int x1, int x2, int y, int count) {
    // Even steps go to x1 and odd ones to x2, so a count of 4 gives x1, x2, x1, x2.
    for (int i = 0; i < count; ++i) {
        XTestFakeMotionEvent(display_, DefaultScreen(display_), i % 2 == 0 ? x1 : x2, y,
                             CurrentTime);
        // The output buffer is flushed after events 1000, 2000 and so on, so the motions reach the
        // server in batches while the loop runs rather than all at the closing sync.
        if (i % 1000 == 999) {
            XFlush(display_);
        }
    }
    sync();
}

void XClient::pressLeftButton() {
    XTestFakeButtonEvent(display_, Button1, True, CurrentTime);
    sync();
    // Waiting after the press makes a following motion or release arrive only once the window
    // manager has passed the press on.
    waitForWindowManager();
}

void XClient::releaseLeftButton() {
    XTestFakeButtonEvent(display_, Button1, False, CurrentTime);
    sync();
}

void XClient::typeKey(const std::string& keysymName, bool shift, bool control) {
    const KeySym symbol = XStringToKeysym(keysymName.c_str());
    // A code of 0 covers both an unknown symbol name and a symbol that no key of the current
    // mapping produces.
    const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(display_, symbol);
    if (code == 0) {
        throw std::runtime_error("the X server has no key for the symbol " + keysymName);
    }
    // Shift and Control go down in that order and come up in reverse, as a person holding them
    // around the key would.
    std::vector<KeyCode> held;
    if (shift) {
        held.push_back(XKeysymToKeycode(display_, XK_Shift_L));
    }
    if (control) {
        held.push_back(XKeysymToKeycode(display_, XK_Control_L));
    }
    for (const KeyCode modifier : held) {
        XTestFakeKeyEvent(display_, modifier, True, CurrentTime);
    }
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    for (auto modifier = held.rbegin(); modifier != held.rend(); ++modifier) {
        XTestFakeKeyEvent(display_, *modifier, False, CurrentTime);
    }
    sync();
}

void XClient::holdKey(const std::string& keysymName, bool down) {
    const KeySym symbol = XStringToKeysym(keysymName.c_str());
    const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(display_, symbol);
    if (code == 0) {
        throw std::runtime_error("the X server has no key for the symbol " + keysymName);
    }
    // Only one event is sent, so a key sent down stays down until a call with down false.
    XTestFakeKeyEvent(display_, code, down ? True : False, CurrentTime);
    sync();
}

void XClient::moveWindow(XWindowId window, int x, int y) {
    XMoveWindow(display_, window, x, y);
    sync();
}

void XClient::giveSymbolAKeyOfItsOwn(const std::string& keysymName) {
    KeySym symbol = XStringToKeysym(keysymName.c_str());
    int first = 0;
    int last = 0;
    // XGetKeyboardMapping returns perKey symbols for each code of this range, one code after
    // another in a flat table.
    XDisplayKeycodes(display_, &first, &last);
    int perKey = 0;
    KeySym* table =
        XGetKeyboardMapping(display_, static_cast<KeyCode>(first), last - first + 1, &perKey);
    int free = 0;
    // The search runs from the highest code down and stops at the first code whose every symbol is
    // NoSymbol; 0 means none was found, as no keycode lies below 8, and a null table leaves it 0.
    for (int code = last; code >= first && free == 0 && table != nullptr; --code) {
        // Code c's symbols start at (c - first) * perKey: with first 8 and perKey 4, code 10
        // starts at entry 8.
        const KeySym* symbols = table + static_cast<std::ptrdiff_t>(code - first) * perKey;
        if (std::all_of(symbols, symbols + perKey, [](KeySym s) { return s == NoSymbol; })) {
            free = code;
        }
    }
    XFree(table);
    if (free == 0) {
        throw std::runtime_error("the X server has no free key for " + keysymName);
    }
    // One keycode with one symbol per key, so the key yields only this symbol and XKeysymToKeycode
    // can find it for typeKey.
    XChangeKeyboardMapping(display_, free, 1, &symbol, 1);
    sync();
}

void XClient::clickButton(unsigned int button) {
    XTestFakeButtonEvent(display_, button, True, CurrentTime);
    sync();
    // The wait sits between press and release, so the window manager has let the press through
    // before the release follows.
    waitForWindowManager();
    XTestFakeButtonEvent(display_, button, False, CurrentTime);
    sync();
}

void XClient::waitForWindowManager() {
    // Without a window manager no one answers the probe, so there is nothing to wait for.
    if (!windowManagerRunning()) {
        return;
    }
    const Window root = DefaultRootWindow(display_);
    if (probeWindow_ == 0) {
        // Never mapped: the window manager answers for it all the same, and nothing of it
        // shows on the screen.
        probeWindow_ = XCreateSimpleWindow(display_, root, 0, 0, 1, 1, 0, 0, 0);
        // Only property changes are selected, which is how the answer, a change of
        // _NET_FRAME_EXTENTS, is seen.
        XSelectInput(display_, probeWindow_, PropertyChangeMask);
    }
    const Atom extents = XInternAtom(display_, "_NET_FRAME_EXTENTS", False);
    XEvent request = clientMessage(display_, probeWindow_, "_NET_REQUEST_FRAME_EXTENTS");
    // Sent to the root with the substructure masks, as requests to a window manager go; the window
    // manager receives it through its SubstructureRedirect selection on the root.
    XSendEvent(display_, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XFlush(display_);
    // The window manager answers by setting _NET_FRAME_EXTENTS on the window. One that does
    // not answer costs the test a second, and the press goes on unconfirmed.
    const auto isAnswer = [](Display*, XEvent* event, XPointer atom) -> Bool {
        // Only a PropertyNotify for the atom passed through the XPointer argument matches, so any
        // other event stays queued for later reads.
        return event->type == PropertyNotify &&
               event->xproperty.atom == *reinterpret_cast<Atom*>(atom);
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    XEvent answer;
    while (XCheckIfEvent(display_, &answer, isAnswer,
                         reinterpret_cast<XPointer>(const_cast<Atom*>(&extents))) == False) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return;
        }
        // XCheckIfEvent does not block, so between checks poll waits up to 10 ms for data on the
        // connection instead of spinning.
        pollfd connection{ConnectionNumber(display_), POLLIN, 0};
        poll(&connection, 1, 10);
    }
}

void XClient::focus(XWindowId window) {
    // RevertToParent hands the focus to the parent if the window becomes unviewable.
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    sync();
}

Screenshot XClient::capture(const ScreenRect& area) {
    // XDestroyImage is a macro: it needs a function of its own to be a deleter.
    const auto destroy = [](XImage* image) { XDestroyImage(image); };
    const std::unique_ptr<XImage, decltype(destroy)> image(
        XGetImage(display_, DefaultRootWindow(display_), area.x, area.y,
                  static_cast<unsigned>(area.width), static_cast<unsigned>(area.height), AllPlanes,
                  ZPixmap),
        destroy);
    // A failed XGetImage yields null; takeErrors makes a round trip first, so the server's error
    // for the request is in the message.
    if (!image) {
        throw std::runtime_error("XGetImage failed: " + takeErrors());
    }
    // Pixels are pushed row by row from the top, the layout that Screenshot::at reads.
    Screenshot shot{area.width, area.height, {}};
    shot.pixels.reserve(static_cast<std::size_t>(area.width) * area.height);
    for (int y = 0; y < area.height; ++y) {
        for (int x = 0; x < area.width; ++x) {
            const unsigned long pixel = XGetPixel(image.get(), x, y);
            // The server's visual is TrueColor; its masks place each channel, of 5 to 10 bits,
            // which is brought to 8 bits (the largest value to 255).
            auto channel = [&](unsigned long mask) {
                unsigned long value = pixel & mask;
                // Shifting mask and value together until the mask's lowest bit is set leaves the
                // raw channel value and its largest value: a 5-bit red at mask 0xF800 becomes a
                // value up to 31 over a mask of 31.
                while (mask != 0 && (mask & 1) == 0) {
                    mask >>= 1;
                    value >>= 1;
                }
                // The scaling rounds: 31 over 31 gives 255, and 16 gives (4080 + 15) / 31 = 132; a
                // zero mask gives 0.
                return mask == 0 ? 0u : static_cast<std::uint32_t>((value * 255 + mask / 2) / mask);
            };
            shot.pixels.push_back(channel(image->red_mask) << 16 | channel(image->green_mask) << 8 |
                                  channel(image->blue_mask));
        }
    }
    return shot;
}

void XClient::requestClose(XWindowId window) {
    // Sent straight to the window with no event mask, the message goes to the client that created
    // the window, as a window manager's close request does.
    XEvent event = clientMessage(display_, window, "WM_PROTOCOLS");
    // data.l[0] names the protocol and data.l[1] carries the timestamp.
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window, False, NoEventMask, &event);
    sync();
}

void XClient::requestFullscreen(XWindowId window) {
    XEvent event = clientMessage(display_, window, "_NET_WM_STATE");
    constexpr long kAdd = 1;
    // Action 1 adds the state; data.l[2], a second state, stays 0 from clientMessage.
    event.xclient.data.l[0] = kAdd;
    event.xclient.data.l[1] =
        static_cast<long>(XInternAtom(display_, "_NET_WM_STATE_FULLSCREEN", False));
    // The request comes from an application (1), as a pager's would be 2.
    event.xclient.data.l[3] = 1;
    // State requests go to the root, where the window manager receives them through its
    // SubstructureRedirect selection.
    XSendEvent(display_, DefaultRootWindow(display_), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    sync();
}

bool XClient::windowManagerRunning() {
    // Only whether the root carries 32-bit values under that name is checked; the window they name
    // is not looked at.
    return !numberProperty(DefaultRootWindow(display_), "_NET_SUPPORTING_WM_CHECK").empty();
}

void XClient::destroyWindow(XWindowId window) {
    XDestroyWindow(display_, window);
    sync();
}

void XClient::killClientOf(XWindowId window) {
    // The server closes the connection of the client that created the window.
    XKillClient(display_, window);
    sync();
}

void XClient::focusAnotherWindow() {
    if (focusWindow_ == 0) {
        const Window root = DefaultRootWindow(display_);
        // Made once at the top-left corner, 40 by 40, and reused by later calls.
        focusWindow_ = XCreateSimpleWindow(display_, root, 0, 0, 40, 40, 0, 0, 0);
        XMapWindow(display_, focusWindow_);
        // Without a window manager the map takes effect at once, so after the round trip
        // the window is viewable and may take the focus.
        sync();
    }
    XSetInputFocus(display_, focusWindow_, RevertToParent, CurrentTime);
    sync();
}

void XClient::hide(XWindowId window) {
    XUnmapWindow(display_, window);
    sync();
}

void XClient::show(XWindowId window) {
    XMapWindow(display_, window);
    sync();
}

std::optional<std::string> XClient::textProperty(XWindowId window, const std::string& name) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // The length counts 32-bit units, so up to 256 KiB is read; a missing property still yields
    // Success, with type None, which is 0.
    if (XGetWindowProperty(display_, window, XInternAtom(display_, name.c_str(), False), 0, 1 << 16,
                           False, AnyPropertyType, &type, &format, &count, &after,
                           &data) != Success ||
        type == 0) {
        return std::nullopt;
    }
    // Only 8-bit data become text; a property of another format gives an empty string rather than
    // nothing.
    std::string text(reinterpret_cast<const char*>(data), format == 8 ? count : 0);
    XFree(data);
    return text;
}

std::vector<long> XClient::numberProperty(XWindowId window, const std::string& name) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<long> numbers;
    if (XGetWindowProperty(display_, window, XInternAtom(display_, name.c_str(), False), 0, 1 << 16,
                           False, AnyPropertyType, &type, &format, &count, &after,
                           &data) != Success ||
        type == 0) {
        return numbers;
    }
    // Xlib hands 32-bit properties over as longs.
    if (format == 32) {
        const auto* values = reinterpret_cast<const long*>(data);
        // count is the number of items, each held in a long whatever size long has; properties of
        // other formats give an empty vector.
        numbers.assign(values, values + count);
    }
    XFree(data);
    return numbers;
}

XClient::SizeLimits XClient::sizeLimits(XWindowId window) {
    XSizeHints hints{};
    long supplied = 0;
    SizeLimits limits;
    // A zero status means there are no WM_NORMAL_HINTS; then, and for bounds whose flag is unset,
    // the limits stay 0.
    if (XGetWMNormalHints(display_, window, &hints, &supplied) != 0) {
        if ((hints.flags & PMinSize) != 0) {
            limits.minWidth = hints.min_width;
            limits.minHeight = hints.min_height;
        }
        if ((hints.flags & PMaxSize) != 0) {
            limits.maxWidth = hints.max_width;
            limits.maxHeight = hints.max_height;
        }
    }
    return limits;
}

void XClient::setResources(const std::string& resources) {
    // PropModeReplace swaps the whole database for the string; its length is the byte count, with
    // no terminating zero.
    XChangeProperty(display_, DefaultRootWindow(display_), XA_RESOURCE_MANAGER, XA_STRING, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(resources.data()),
                    static_cast<int>(resources.size()));
    sync();
}

void XClient::setWorkArea(const ScreenRect& area) {
    // One desktop's work area as four CARDINALs, in the order _NET_WORKAREA uses: x, y, width and
    // height.
    const long values[] = {area.x, area.y, area.width, area.height};
    XChangeProperty(display_, DefaultRootWindow(display_),
                    XInternAtom(display_, "_NET_WORKAREA", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(values), 4);
    sync();
}

void XClient::putInFrame(XWindowId window) {
    const ScreenRect at = placement(window);
    // The frame takes the window's place and size on the screen, so after the reparent at (0, 0)
    // the window stays where it was; each call makes a new frame, and hideFrame unmaps the latest.
    frameWindow_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), at.x, at.y,
                                       static_cast<unsigned>(at.width),
                                       static_cast<unsigned>(at.height), 0, 0, 0);
    XReparentWindow(display_, window, frameWindow_, 0, 0);
    XMapWindow(display_, frameWindow_);
    sync();
}

void XClient::hideFrame() {
    XUnmapWindow(display_, frameWindow_);
    sync();
}

std::string XClient::takeErrors() {
    // The round trip first brings in the errors of requests still in flight.
    sync();
    return std::exchange(gErrors, std::string());
}

}  // namespace tev::e2e
