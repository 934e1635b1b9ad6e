#include "x11_window_backend.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <iostream>
#include <string_view>
#include <thread>

#include "tev/geometry.hpp"
#include "tev/program_icon.hpp"
#include "tev/surface.hpp"
#include "tev/tev_crt.hpp"
#include "window_identity.hpp"
#include "x11_backend.hpp"

namespace tev {

namespace {

constexpr std::uint8_t kLeftButton = 1;

// The wheel comes as presses of buttons 4 and 5 (up, down) and 6 and 7 (left, right), one a
// notch; their releases mean nothing. Answers the notches to the right and up.
std::pair<int, int> wheelNotches(std::uint8_t button) {
    switch (button) {
        case 4:
            return {0, 1};
        case 5:
            return {0, -1};
        case 6:
            return {-1, 0};
        case 7:
            return {1, 0};
        default:
            return {0, 0};
    }
}

// The pointer events the window itself selects; a grab selects its own.
constexpr std::uint32_t kWindowEvents =
    XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_FOCUS_CHANGE |
    XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
    XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW;
constexpr std::uint16_t kGrabEvents =
    XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION;

// The X protocol's error codes for a window, or a drawable, that does not exist.
constexpr std::uint8_t kBadWindow = 3;
constexpr std::uint8_t kBadDrawable = 9;

// How long a window manager that says it answers _NET_REQUEST_FRAME_EXTENTS gets to answer,
// and how often the answer is looked for meanwhile.
constexpr auto kFrameExtentsWait = std::chrono::milliseconds(500);
constexpr auto kFrameExtentsPoll = std::chrono::milliseconds(5);
// A frame side larger than this is no frame a window manager draws: the answer is ignored.
constexpr std::uint32_t kLargestFrameSide = 1024;

WindowPlacement choosePlacement(const X11Connection& connection, std::optional<int> requestedScale,
                                const FrameExtents& extents) {
    const int fromDesktop = desktopScale(desktopScaleSettings(connection.xftDpi()));
    return placeWindow(TevCrt::PixelWidth, TevCrt::PixelHeight, requestedScale, fromDesktop,
                       connection.workArea(), extents);
}

// The 32-bit values of a window's property; empty when it has none.
std::vector<std::uint32_t> propertyWords(xcb_connection_t* c, xcb_window_t window,
                                         xcb_atom_t property, xcb_atom_t type) {
    const XcbPointer<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, property, type, 0, 4096), nullptr));
    if (reply == nullptr || reply->format != 32 || reply->type != type) {
        return {};
    }
    const auto* words = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return {words, words + xcb_get_property_value_length(reply.get()) / 4};
}

}  // namespace

X11WindowBackend::X11WindowBackend(const std::string& title, std::optional<int> requestedScale)
    : placement_(choosePlacement(connection_, requestedScale, {})),
      pointer_(placement_.scale),
      keyboard_(connection_.get()) {
    const X11PixelFormat pixelFormat = choosePixelFormat();
    // Writing to a connection whose server has gone raises SIGPIPE, which would end the
    // program silently before the broken connection could be reported.
    std::signal(SIGPIPE, SIG_IGN);
    createWindow(title);
    if (const FrameExtents extents = requestFrameExtents(); extents != FrameExtents{}) {
        placeWithFrame(extents, requestedScale);
    }
    if (!placement_.note.empty()) {
        std::cerr << title << ": " << placement_.note << std::endl;
    }
    layout_ = FrameLayout::exact(TevCrt::PixelWidth, TevCrt::PixelHeight, placement_.scale);
    pointer_ = PointerTranslator(placement_.scale);
    presenter_ =
        std::make_unique<X11FramePresenter>(connection_.get(), window_, layout_, pixelFormat);
    connection_.throwIfBroken();
}

X11WindowBackend::~X11WindowBackend() {
    presenter_.reset();
    if (window_ != 0) {
        xcb_destroy_window(connection_.get(), window_);
        xcb_flush(connection_.get());
    }
}

X11PixelFormat X11WindowBackend::choosePixelFormat() const {
    const X11PixelFormatChoice choice =
        x11PixelFormat(*xcb_get_setup(connection_.get()), connection_.screen());
    if (!choice.format) {
        throw DisplayError("cannot show the window on the display " + connection_.displayName() +
                           ": " + choice.whyNot);
    }
    return *choice.format;
}

void X11WindowBackend::createWindow(const std::string& title) {
    xcb_connection_t* c = connection_.get();
    const xcb_screen_t& screen = connection_.screen();
    const ScreenArea& area = placement_.area;
    window_ = xcb_generate_id(c);
    // No background: the server leaves the window's pixels alone until the program draws.
    const std::uint32_t values[] = {XCB_BACK_PIXMAP_NONE, kWindowEvents};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, screen.root,
                      static_cast<std::int16_t>(placement_.outer.x),
                      static_cast<std::int16_t>(placement_.outer.y),
                      static_cast<std::uint16_t>(area.width),
                      static_cast<std::uint16_t>(area.height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen.root_visual, XCB_CW_BACK_PIXMAP | XCB_CW_EVENT_MASK, values);

    auto setText = [&](xcb_atom_t property, xcb_atom_t type, std::string_view text) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, property, type, 8,
                            static_cast<std::uint32_t>(text.size()), text.data());
    };
    auto setWords = [&](xcb_atom_t property, xcb_atom_t type, const auto& words) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, property, type, 32,
                            static_cast<std::uint32_t>(std::size(words)), std::data(words));
    };
    setText(XCB_ATOM_WM_NAME, XCB_ATOM_STRING, title);
    setText(connection_.atom("_NET_WM_NAME"), connection_.atom("UTF8_STRING"), title);
    // WM_CLASS: the instance name and the class, each ending in a zero byte.
    const WindowClass windowClass = windowClassFor(title);
    setText(XCB_ATOM_WM_CLASS, XCB_ATOM_STRING,
            windowClass.instance + std::string(1, '\0') + windowClass.name + std::string(1, '\0'));
    // _NET_WM_PID names a process only together with the machine it runs on.
    const std::array<std::uint32_t, 1> pid{static_cast<std::uint32_t>(::getpid())};
    setWords(connection_.atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, pid);
    char host[256] = "";
    if (::gethostname(host, sizeof host - 1) == 0) {
        setText(XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, host);
    }
    wmProtocols_ = connection_.atom("WM_PROTOCOLS");
    wmDeleteWindow_ = connection_.atom("WM_DELETE_WINDOW");
    const std::array<xcb_atom_t, 1> protocols{wmDeleteWindow_};
    setWords(wmProtocols_, XCB_ATOM_ATOM, protocols);

    setSizeHints();
    // The Motif hints' functions, for window managers that read them: move, minimize and
    // close; no resize, no maximize. (Its decorations are left to the window manager.)
    enum : std::uint32_t { MotifFunctions = 1, MotifMove = 4, MotifMinimize = 8, MotifClose = 32 };
    const xcb_atom_t motifHints = connection_.atom("_MOTIF_WM_HINTS");
    const std::array<std::uint32_t, 5> functions{MotifFunctions,
                                                 MotifMove | MotifMinimize | MotifClose, 0, 0, 0};
    setWords(motifHints, motifHints, functions);
    // _NET_WM_ICON: the program's icon in each of its sizes, width and height before the
    // pixels.
    if (const std::vector<std::uint32_t> icon = netWmIconData(programIcon()); !icon.empty()) {
        setWords(connection_.atom("_NET_WM_ICON"), XCB_ATOM_CARDINAL, icon);
    }
    // WM_HINTS: the window takes the keyboard focus when given, and opens in the normal state.
    enum : std::uint32_t { InputHint = 1, StateHint = 2, NormalState = 1 };
    const std::array<std::uint32_t, 9> hints{InputHint | StateHint, 1, NormalState};
    setWords(XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, hints);
}

void X11WindowBackend::setSizeHints() {
    // WM_NORMAL_HINTS: the program's position (the top-left corner of the window manager's
    // frame, the default gravity's reference point), and a size that is both the least and
    // the most, so the window is not resizable.
    enum : std::uint32_t { ProgramPosition = 4, ProgramSize = 8, MinSize = 16, MaxSize = 32 };
    const auto width = static_cast<std::uint32_t>(placement_.area.width);
    const auto height = static_cast<std::uint32_t>(placement_.area.height);
    const std::array<std::uint32_t, 18> sizeHints{ProgramPosition | ProgramSize | MinSize | MaxSize,
                                                  static_cast<std::uint32_t>(placement_.outer.x),
                                                  static_cast<std::uint32_t>(placement_.outer.y),
                                                  width,
                                                  height,
                                                  width,
                                                  height,
                                                  width,
                                                  height};
    xcb_change_property(connection_.get(), XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NORMAL_HINTS,
                        XCB_ATOM_WM_SIZE_HINTS, 32, static_cast<std::uint32_t>(sizeHints.size()),
                        sizeHints.data());
}

FrameExtents X11WindowBackend::requestFrameExtents() {
    xcb_connection_t* c = connection_.get();
    const xcb_window_t root = connection_.screen().root;
    // Only a window manager that says it answers is asked: without one nobody would.
    const xcb_atom_t request = connection_.atom("_NET_REQUEST_FRAME_EXTENTS");
    const std::vector<std::uint32_t> supported =
        propertyWords(c, root, connection_.atom("_NET_SUPPORTED"), XCB_ATOM_ATOM);
    if (request == XCB_ATOM_NONE ||
        std::find(supported.begin(), supported.end(), request) == supported.end()) {
        return {};
    }
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window_;
    message.type = request;
    xcb_send_event(c, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);
    // The answer is a property of the window; reading it again leaves every event where it
    // is for the event loop.
    const xcb_atom_t extents = connection_.atom("_NET_FRAME_EXTENTS");
    const auto deadline = std::chrono::steady_clock::now() + kFrameExtentsWait;
    for (;;) {
        const std::vector<std::uint32_t> sides =
            propertyWords(c, window_, extents, XCB_ATOM_CARDINAL);
        if (sides.size() >= 4) {
            if (std::any_of(sides.begin(), sides.begin() + 4,
                            [](std::uint32_t side) { return side > kLargestFrameSide; })) {
                return {};
            }
            return {static_cast<int>(sides[0]), static_cast<int>(sides[1]),
                    static_cast<int>(sides[2]), static_cast<int>(sides[3])};
        }
        connection_.throwIfBroken();
        if (std::chrono::steady_clock::now() >= deadline) {
            return {};
        }
        std::this_thread::sleep_for(kFrameExtentsPoll);
    }
}

void X11WindowBackend::placeWithFrame(const FrameExtents& extents,
                                      std::optional<int> requestedScale) {
    placement_ = choosePlacement(connection_, requestedScale, extents);
    const ScreenArea& outer = placement_.outer;
    const std::uint32_t geometry[] = {static_cast<std::uint32_t>(outer.x),
                                      static_cast<std::uint32_t>(outer.y),
                                      static_cast<std::uint32_t>(placement_.area.width),
                                      static_cast<std::uint32_t>(placement_.area.height)};
    xcb_configure_window(connection_.get(), window_,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         geometry);
    setSizeHints();
}

void X11WindowBackend::resized(const Surface& frame, int width, int height) {
    const FrameLayout layout = layoutFrame(TevCrt::PixelWidth, TevCrt::PixelHeight, width, height);
    if (layout == layout_) {
        return;
    }
    layout_ = layout;
    presenter_->relayout(layout_);
    pointer_.setLayout(layout_);
    if (shown_) {
        presenter_->paintMargins();
        presenter_->present(frame, Region(frame.bounds()));
    }
}

std::unique_ptr<Surface> X11WindowBackend::createFrame(int width, int height) {
    if (width == TevCrt::PixelWidth && height == TevCrt::PixelHeight) {
        if (std::unique_ptr<Surface> frame = presenter_->createFrame()) {
            return frame;
        }
    }
    return Backend::createFrame(width, height);
}

void X11WindowBackend::present(const Surface& frame, const Region& changed) {
    if (!shown_) {
        // Mapped only now, with the whole first frame drawn right after the map: nobody sees
        // the window empty. Under a window manager the map waits for it, and the expose that
        // follows draws the frame again.
        xcb_map_window(connection_.get(), window_);
        presenter_->paintMargins();
        presenter_->present(frame, Region(frame.bounds()));
        shown_ = true;
        return;
    }
    presenter_->present(frame, changed);
}

void X11WindowBackend::showExposed(const Surface& frame, const xcb_expose_event_t& expose) {
    // The exposed window pixels, widened to whole frame pixels; the margin, where the window
    // has one, painted again whole (a few plain rectangles).
    const int scale = layout_.scale;
    const int left = floorDiv(expose.x - layout_.x, scale);
    const int top = floorDiv(expose.y - layout_.y, scale);
    const int right = floorDiv(expose.x + expose.width - layout_.x + scale - 1, scale);
    const int bottom = floorDiv(expose.y + expose.height - layout_.y + scale - 1, scale);
    presenter_->paintMargins();
    presenter_->present(frame, Region(DeviceRect{left, top, right - left, bottom - top}));
}

void X11WindowBackend::waitForInput(const Surface& frame, std::vector<InputEvent>& input) {
    xcb_connection_t* c = connection_.get();
    const std::size_t before = input.size();
    while (input.size() == before) {
        if (takeCloseRequest()) {
            pointer_.mouseTakenAway(input);
            pointer_.closeRequested(input);
            break;
        }
        xcb_flush(c);
        // Events the library has read already (with a reply, or in the last read) come first;
        // only when none waits there is the socket read, once the poll says it has something.
        // Reading it before the poll would only find it empty, one system call a motion.
        XcbPointer<xcb_generic_event_t> event(xcb_poll_for_queued_event(c));
        if (event == nullptr) {
            connection_.throwIfBroken();
            // Nothing waits: sleep until the server sends something, a close is asked for
            // from outside, or a screen reader asks something (the platform answers it when
            // this returns, with no input then). A broken connection wakes the poll too, and
            // the next read reports it.
            std::array<pollfd, 3> wait{pollfd{connection_.fileDescriptor(), POLLIN, 0},
                                       pollfd{closeRequestDescriptor(), POLLIN, 0},
                                       pollfd{bridgeDescriptor(), POLLIN, 0}};
            while (::poll(wait.data(), wait.size(), -1) < 0 && errno == EINTR) {
            }
            if (wait[1].revents != 0) {
                continue;
            }
            if (wait[2].revents != 0 && wait[0].revents == 0) {
                return;
            }
            event.reset(xcb_poll_for_event(c));
            if (event == nullptr) {
                continue;
            }
        }
        // Everything that one read brought goes into the same batch, so that consecutive
        // pointer motions merge. What arrives later waits for the next call: the poll finds
        // it at once, and the socket is not read again only to find it empty.
        do {
            handle(*event, frame, input);
            event.reset(xcb_poll_for_queued_event(c));
        } while (event != nullptr);
        connection_.throwIfBroken();
    }
}

FramePlacement X11WindowBackend::framePlacement() const {
    FramePlacement placement{layout_.x, layout_.y, layout_.x, layout_.y, layout_.scale};
    // Where the window lies on the screen now, asked of the server: the window manager may
    // have moved it since.
    xcb_connection_t* c = connection_.get();
    XcbPointer<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, window_, connection_.screen().root, 0, 0), nullptr));
    if (origin != nullptr) {
        placement.screenX = origin->dst_x + layout_.x;
        placement.screenY = origin->dst_y + layout_.y;
    }
    return placement;
}

void X11WindowBackend::handle(const xcb_generic_event_t& event, const Surface& frame,
                              std::vector<InputEvent>& input) {
    // The top bit marks an event another client sent (the close request does).
    switch (event.response_type & 0x7F) {
        case 0:
            raiseProtocolError(reinterpret_cast<const xcb_generic_error_t&>(event));
        case XCB_BUTTON_PRESS: {
            const auto& press = reinterpret_cast<const xcb_button_press_event_t&>(event);
            lastPointer_ = {press.event_x, press.event_y};
            if (press.detail == kLeftButton) {
                pointer_.press(press.event_x, press.event_y, input);
            } else if (const auto [right, up] = wheelNotches(press.detail); right != 0 || up != 0) {
                pointer_.wheel(press.event_x, press.event_y, right, up, input);
            }
            break;
        }
        case XCB_BUTTON_RELEASE: {
            const auto& release = reinterpret_cast<const xcb_button_release_event_t&>(event);
            lastPointer_ = {release.event_x, release.event_y};
            if (release.detail == kLeftButton) {
                pointer_.release(release.event_x, release.event_y, input);
            }
            break;
        }
        case XCB_MOTION_NOTIFY: {
            const auto& motion = reinterpret_cast<const xcb_motion_notify_event_t&>(event);
            // The server reports a pointer moved onto the spot where it already was (a
            // warp, a synthetic motion); that is no movement, and the program never sees it.
            const std::pair<int, int> at{motion.event_x, motion.event_y};
            const bool leftButtonHeld = (motion.state & XCB_KEY_BUT_MASK_BUTTON_1) != 0;
            if (at == lastPointer_ && leftButtonHeld == pointer_.leftButtonDown()) {
                break;
            }
            lastPointer_ = at;
            pointer_.motion(motion.event_x, motion.event_y, leftButtonHeld, input);
            break;
        }
        case XCB_ENTER_NOTIFY:
        case XCB_LEAVE_NOTIFY: {
            // A grab of the pointer, the program's or the one a press makes by itself, ended
            // without the program's asking while the button is still down: the release will
            // go elsewhere, so the drag ends now. The server says so with a crossing event
            // of the ungrab mode; but when the grab ends because the window became
            // unviewable (another client unmapped a window it sits in), the pointer only
            // seems to leave, and only the window's state tells.
            const auto& crossing = reinterpret_cast<const xcb_enter_notify_event_t&>(event);
            if (pointer_.leftButtonDown() &&
                (crossing.mode == XCB_NOTIFY_MODE_UNGRAB ||
                 ((event.response_type & 0x7F) == XCB_LEAVE_NOTIFY && !viewable()))) {
                pointer_.mouseTakenAway(input);
            }
            break;
        }
        case XCB_FOCUS_OUT: {
            // Focus moving between the window's own parts, or around another client's
            // keyboard grab (a global shortcut), leaves the mouse alone. So does focus that
            // came to the window with the pointer and now comes to it for good: the server
            // reports that as a focus-out too, followed by a focus-in, hence the question.
            const auto& focus = reinterpret_cast<const xcb_focus_out_event_t&>(event);
            if (focus.detail != XCB_NOTIFY_DETAIL_INFERIOR &&
                (focus.mode == XCB_NOTIFY_MODE_NORMAL ||
                 focus.mode == XCB_NOTIFY_MODE_WHILE_GRABBED) &&
                !hasFocus()) {
                pointer_.mouseTakenAway(input);
                reportFocus(false, input);
            }
            break;
        }
        case XCB_FOCUS_IN: {
            const auto& focus = reinterpret_cast<const xcb_focus_in_event_t&>(event);
            if (focus.detail != XCB_NOTIFY_DETAIL_INFERIOR &&
                (focus.mode == XCB_NOTIFY_MODE_NORMAL ||
                 focus.mode == XCB_NOTIFY_MODE_WHILE_GRABBED)) {
                reportFocus(true, input);
            }
            break;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto& configure = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
            if (configure.window == window_) {
                resized(frame, configure.width, configure.height);
            }
            break;
        }
        case XCB_KEY_PRESS:
            // Held keys repeat, so holding an arrow key keeps a slider moving.
            if (const std::optional<InputEvent> key =
                    keyboard_.translate(reinterpret_cast<const xcb_key_press_event_t&>(event))) {
                input.push_back(*key);
            }
            break;
        case XCB_MAPPING_NOTIFY:
            if (reinterpret_cast<const xcb_mapping_notify_event_t&>(event).request ==
                XCB_MAPPING_KEYBOARD) {
                keyboard_.mappingChanged();
            }
            break;
        case XCB_UNMAP_NOTIFY:
            // Hidden or iconified (a window manager unmaps an iconified window).
            pointer_.mouseTakenAway(input);
            break;
        case XCB_DESTROY_NOTIFY:
            throw DisplayError("the window on the display " + connection_.displayName() +
                               " was destroyed by another program");
        case XCB_EXPOSE:
            showExposed(frame, reinterpret_cast<const xcb_expose_event_t&>(event));
            break;
        case XCB_CLIENT_MESSAGE: {
            const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
            if (message.type == wmProtocols_ && message.format == 32 &&
                message.data.data32[0] == wmDeleteWindow_) {
                pointer_.closeRequested(input);
            }
            break;
        }
        default:
            break;
    }
}

bool X11WindowBackend::viewable() const {
    const XcbPointer<xcb_get_window_attributes_reply_t> reply(xcb_get_window_attributes_reply(
        connection_.get(), xcb_get_window_attributes(connection_.get(), window_), nullptr));
    return reply != nullptr && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

bool X11WindowBackend::hasFocus() const {
    const XcbPointer<xcb_get_input_focus_reply_t> reply(xcb_get_input_focus_reply(
        connection_.get(), xcb_get_input_focus(connection_.get()), nullptr));
    return reply != nullptr && reply->focus == window_;
}

void X11WindowBackend::reportFocus(bool focused, std::vector<InputEvent>& input) {
    if (focused != focusReported_) {
        focusReported_ = focused;
        input.push_back(
            {focused ? InputEvent::Kind::FocusGained : InputEvent::Kind::FocusLost, 0, 0});
    }
}

void X11WindowBackend::raiseProtocolError(const xcb_generic_error_t& error) const {
    // The program draws into one window of its own: a request that finds it gone means
    // another client destroyed it. Any other error is as fatal, and says which request.
    if (error.error_code == kBadWindow || error.error_code == kBadDrawable) {
        throw DisplayError("the window on the display " + connection_.displayName() +
                           " was destroyed by another program");
    }
    throw DisplayError("the X server of the display " + connection_.displayName() +
                       " refused a request (error " + std::to_string(error.error_code) +
                       ", request " + std::to_string(error.major_code) + ")");
}

void X11WindowBackend::captureChanged(bool held) {
    pointer_.captureChanged(held);
    xcb_connection_t* c = connection_.get();
    if (held) {
        // The press already made the server grab the pointer for the window until the
        // release; this grab takes it over and lasts until the platform gives the capture
        // back. It fails only when the window is not viewable or another client holds the
        // pointer; the drag then still ends through the lost-capture report.
        const XcbPointer<xcb_grab_pointer_reply_t> reply(xcb_grab_pointer_reply(
            c,
            xcb_grab_pointer(c, 0, window_, kGrabEvents, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                             XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
            nullptr));
    } else {
        // Always, also when the grab seems broken already: a grab taken after its release
        // had already happened must not outlive the capture.
        xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
        xcb_flush(c);
    }
}

std::unique_ptr<Backend> makeX11Backend(const std::string& title,
                                        std::optional<int> requestedScale) {
    return std::make_unique<X11WindowBackend>(title, requestedScale);
}

}  // namespace tev
