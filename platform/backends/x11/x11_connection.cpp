#include "x11_connection.hpp"

#include <cstdio>
#include <vector>

#include "stderr_capture.hpp"
#include "tev/backend.hpp"
#include "x_server_probe.hpp"

namespace tev {

namespace {

[[noreturn]] void raiseCannotOpen(const std::string& what, const std::string& reason) {
    throw DisplayError(what + ": " + reason +
                       "; to run without a display, use --platform offscreen");
}

std::string connectionErrorText(int error) {
    switch (error) {
        case XCB_CONN_CLOSED_PARSE_ERR:
            return "DISPLAY is not a display name";
        case XCB_CONN_CLOSED_INVALID_SCREEN:
            return "the display has no such screen";
        case XCB_CONN_CLOSED_MEM_INSUFFICIENT:
            return "out of memory";
        default:
            return "no X server answers there";
    }
}

}  // namespace

X11Connection::X11Connection() {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        raiseCannotOpen("cannot open a display (DISPLAY is not set)", "no X server to show on");
    }
    displayName_ = display;
    int screenNumber = 0;
    // libxcb writes the reason a server refuses a connection straight to stderr, without a
    // newline; the program says it in its own one line instead.
    StderrCapture serverReason;
    connection_ = xcb_connect(display, &screenNumber);
    const std::string reason = serverReason.restoreAndRead();
    if (const int error = xcb_connection_has_error(connection_); error != 0) {
        xcb_disconnect(connection_);
        connection_ = nullptr;
        raiseCannotOpen("cannot open the display (DISPLAY=" + displayName_ + ")",
                        reason.empty() ? connectionErrorText(error)
                                       : "the X server refused the connection (" + reason + ")");
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) {
        xcb_screen_next(&screens);
    }
    // A negative screen number names no screen, though the library takes it as the first.
    if (screenNumber < 0 || screens.rem == 0) {
        xcb_disconnect(connection_);
        connection_ = nullptr;
        raiseCannotOpen("cannot open the display (DISPLAY=" + displayName_ + ")",
                        "it has no such screen");
    }
    screen_ = screens.data;
    // Known now, while the connection is open: when it breaks, whether this process still runs
    // tells a server that ended from one that only closed the connection.
    serverProcess_ = xServerProcess(xcb_get_file_descriptor(connection_));
}

X11Connection::~X11Connection() {
    if (connection_ != nullptr) {
        xcb_disconnect(connection_);
    }
}

xcb_atom_t X11Connection::atom(std::string_view name) const {
    const XcbPointer<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection_,
        xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()), name.data()),
        nullptr));
    if (reply == nullptr) {
        throwIfBroken();
        return XCB_ATOM_NONE;
    }
    return reply->atom;
}

void X11Connection::throwIfBroken() const {
    if (xcb_connection_has_error(connection_) != 0) {
        throw DisplayError(describeLostXConnection(displayName_.c_str(), serverProcess_));
    }
}

std::optional<std::string> X11Connection::rootProperty(xcb_atom_t property, xcb_atom_t type) const {
    if (property == XCB_ATOM_NONE) {
        return std::nullopt;
    }
    // Up to 1 MiB: more than any resource database or work-area list a desktop sets.
    const XcbPointer<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, screen_->root, property, type, 0, 1 << 18),
        nullptr));
    if (reply == nullptr || reply->type == XCB_ATOM_NONE) {
        return std::nullopt;
    }
    const auto* data = static_cast<const char*>(xcb_get_property_value(reply.get()));
    return std::string(data, static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

ScreenArea X11Connection::workArea() const {
    const ScreenArea wholeScreen{0, 0, screen_->width_in_pixels, screen_->height_in_pixels};
    const std::optional<std::string> areas = rootProperty(atom("_NET_WORKAREA"), XCB_ATOM_CARDINAL);
    if (!areas || areas->size() < 4 * sizeof(std::uint32_t)) {
        return wholeScreen;
    }
    // One x, y, width, height per virtual desktop; the current one's applies.
    std::size_t desktop = 0;
    if (const std::optional<std::string> current =
            rootProperty(atom("_NET_CURRENT_DESKTOP"), XCB_ATOM_CARDINAL);
        current && current->size() >= sizeof(std::uint32_t)) {
        std::uint32_t index = 0;
        current->copy(reinterpret_cast<char*>(&index), sizeof index);
        desktop = index;
    }
    if ((desktop + 1) * 4 * sizeof(std::uint32_t) > areas->size()) {
        desktop = 0;
    }
    std::uint32_t values[4];
    areas->copy(reinterpret_cast<char*>(values), sizeof values, desktop * sizeof values);
    return workAreaOnScreen(values[0], values[1], values[2], values[3], wholeScreen);
}

std::optional<double> X11Connection::xftDpi() const {
    const std::optional<std::string> resources =
        rootProperty(XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING);
    return resources ? xftDpiFromResources(*resources) : std::nullopt;
}

}  // namespace tev
