#include "wayland_probe.hpp"

#include <wayland-client.h>

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace tev {

namespace {

struct Seats {
    std::vector<wl_seat*> bound;
    bool anyPointer = false;
};

void seatCapabilities(void* data, wl_seat* /*seat*/, std::uint32_t capabilities) {
    if ((capabilities & WL_SEAT_CAPABILITY_POINTER) != 0) {
        static_cast<Seats*>(data)->anyPointer = true;
    }
}

void seatName(void* /*data*/, wl_seat* /*seat*/, const char* /*name*/) {}

const wl_seat_listener seatListener = {seatCapabilities, seatName};

void registryGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                    std::uint32_t version) {
    if (std::strcmp(interface, wl_seat_interface.name) != 0) {
        return;
    }
    // Version 2 adds the seat's name, which the listener above then receives; the
    // capabilities are there from version 1 on.
    auto* seats = static_cast<Seats*>(data);
    auto* seat = static_cast<wl_seat*>(
        wl_registry_bind(registry, name, &wl_seat_interface, version < 2 ? version : 2));
    wl_seat_add_listener(seat, &seatListener, seats);
    seats->bound.push_back(seat);
}

void registryGlobalRemove(void* /*data*/, wl_registry* /*registry*/, std::uint32_t /*name*/) {}

const wl_registry_listener registryListener = {registryGlobal, registryGlobalRemove};

// libwayland writes some reasons to stderr itself, on a line of its own. While the probe
// connects they are kept here, for the program's one line; at other times they go to stderr
// as libwayland would write them.
bool gProbing = false;
std::string gLibraryMessage;

void onLibraryMessage(const char* format, va_list arguments) {
    if (!gProbing) {
        std::vfprintf(stderr, format, arguments);
        return;
    }
    char text[512];
    std::vsnprintf(text, sizeof text, format, arguments);
    gLibraryMessage = text;
    if (gLibraryMessage.starts_with("error: ")) {
        gLibraryMessage.erase(0, 7);
    }
    while (!gLibraryMessage.empty() &&
           (gLibraryMessage.back() == '\n' || gLibraryMessage.back() == '.')) {
        gLibraryMessage.pop_back();
    }
}

// The socket's name, when WAYLAND_DISPLAY is not a path, is looked up in XDG_RUNTIME_DIR,
// which must then be a full path.
bool socketNameNeedsRuntimeDir() {
    const char* display = std::getenv("WAYLAND_DISPLAY");
    const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
    return (display == nullptr || display[0] != '/') &&
           (runtimeDir == nullptr || runtimeDir[0] != '/');
}

}  // namespace

std::optional<std::string> waylandUnusableReason() {
    if (socketNameNeedsRuntimeDir()) {
        return std::string(
            "XDG_RUNTIME_DIR is not set to a folder's full path, so the Wayland compositor's "
            "socket cannot be found");
    }
    wl_log_set_handler_client(onLibraryMessage);
    gProbing = true;
    gLibraryMessage.clear();
    errno = 0;
    const std::unique_ptr<wl_display, decltype(&wl_display_disconnect)> display(
        wl_display_connect(nullptr), wl_display_disconnect);
    gProbing = false;
    if (display == nullptr) {
        const int error = errno;
        const std::string reason = !gLibraryMessage.empty() ? gLibraryMessage
                                   : error != 0             ? std::strerror(error)
                                                            : "";
        return std::string("no Wayland compositor answers there") +
               (reason.empty() ? std::string() : " (" + reason + ")");
    }
    Seats seats;
    wl_registry* registry = wl_display_get_registry(display.get());
    wl_registry_add_listener(registry, &registryListener, &seats);
    // The first round trip brings the globals (and binds the seats), the second the seats'
    // capabilities.
    const bool answered =
        wl_display_roundtrip(display.get()) >= 0 && wl_display_roundtrip(display.get()) >= 0;
    for (wl_seat* seat : seats.bound) {
        wl_seat_destroy(seat);
    }
    wl_registry_destroy(registry);
    if (!answered) {
        return std::string("the Wayland compositor broke the connection");
    }
    if (seats.bound.empty()) {
        return std::string("the Wayland compositor offers no seat (no pointer, no keyboard)");
    }
    if (!seats.anyPointer) {
        return std::string("the Wayland compositor offers no pointer");
    }
    return std::nullopt;
}

}  // namespace tev
