// A pointer device for a Wayland compositor that has none: a headless compositor built on
// wlroots starts with a seat of no capabilities, and a client that needs a pointer refuses
// it. This program asks the compositor of WAYLAND_DISPLAY for a virtual pointer on its seat,
// prints "ready" once the compositor has made it, and keeps it until it is ended (SIGTERM,
// SIGINT) or the compositor goes away. Status 1, with one line on stderr, where the
// compositor offers no seat or no virtual pointers.
//
// Lines on its standard input move the pointer and press its left button, for benchmarks:
//   move X Y WIDTH HEIGHT   to (X, Y) of a WIDTH x HEIGHT output
//   down, up                the left button
// each sent with the frame that ends it, and handled by the compositor before the next; the
// end of the input leaves the pointer where it is.
#include <linux/input-event-codes.h>
#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>
#include <wayland-client.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>

#include "virtual-pointer-unstable-v1-client-protocol.h"

namespace {

struct Globals {
    wl_seat* seat = nullptr;
    zwlr_virtual_pointer_manager_v1* manager = nullptr;
};

void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
            std::uint32_t /*version*/) {
    auto& globals = *static_cast<Globals*>(data);
    const std::string_view kind = interface;
    if (kind == wl_seat_interface.name && globals.seat == nullptr) {
        globals.seat =
            static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (kind == zwlr_virtual_pointer_manager_v1_interface.name) {
        globals.manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    }
}

void globalRemoved(void*, wl_registry*, std::uint32_t) {}

// Carries out one line of commands; answers false for one it does not know.
bool perform(zwlr_virtual_pointer_v1* pointer, const std::string& line) {
    std::istringstream words(line);
    std::string command;
    words >> command;
    if (command == "move") {
        std::uint32_t x = 0, y = 0, width = 0, height = 0;
        if (!(words >> x >> y >> width >> height) || width == 0 || height == 0) {
            return false;
        }
        zwlr_virtual_pointer_v1_motion_absolute(pointer, 0, x, y, width, height);
    } else if (command == "down" || command == "up") {
        zwlr_virtual_pointer_v1_button(pointer, 0, BTN_LEFT, command == "down" ? 1 : 0);
    } else {
        return command.empty();
    }
    zwlr_virtual_pointer_v1_frame(pointer);
    return true;
}

int fail(const char* reason) {
    std::fprintf(stderr, "wayland_pointer_device: %s\n", reason);
    return 1;
}

}  // namespace

int main() {
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        return fail("no Wayland compositor answers at WAYLAND_DISPLAY");
    }
    Globals globals;
    const wl_registry_listener listener{global, globalRemoved};
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, &globals);
    wl_display_roundtrip(display);
    if (globals.seat == nullptr) {
        return fail("the compositor offers no seat");
    }
    if (globals.manager == nullptr) {
        return fail("the compositor offers no virtual pointers");
    }
    zwlr_virtual_pointer_v1* pointer =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.manager, globals.seat);
    if (wl_display_roundtrip(display) < 0) {
        return fail("the compositor refused the virtual pointer");
    }
    std::printf("ready\n");
    std::fflush(stdout);

    sigset_t endings;
    sigemptyset(&endings);
    sigaddset(&endings, SIGTERM);
    sigaddset(&endings, SIGINT);
    sigprocmask(SIG_BLOCK, &endings, nullptr);
    const int signals = signalfd(-1, &endings, SFD_CLOEXEC);
    std::array<pollfd, 3> waits{pollfd{wl_display_get_fd(display), POLLIN, 0},
                                pollfd{signals, POLLIN, 0}, pollfd{STDIN_FILENO, POLLIN, 0}};
    std::string pending;
    while (::poll(waits.data(), waits.size(), -1) >= 0 && (waits[1].revents & POLLIN) == 0) {
        if ((waits[0].revents & POLLIN) != 0 && wl_display_dispatch(display) < 0) {
            break;
        }
        if ((waits[0].revents & (POLLHUP | POLLERR)) != 0) {
            break;
        }
        if ((waits[2].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            char chunk[4096];
            const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
            if (got <= 0) {
                // The end of the commands: the pointer stays until the program is ended.
                waits[2].fd = -1;
                continue;
            }
            pending.append(chunk, static_cast<std::size_t>(got));
            for (auto end = pending.find('\n'); end != std::string::npos;
                 end = pending.find('\n')) {
                if (!perform(pointer, pending.substr(0, end))) {
                    std::fprintf(stderr, "wayland_pointer_device: unknown command: %s\n",
                                 pending.substr(0, end).c_str());
                }
                pending.erase(0, end + 1);
                // Each command handled by the compositor before the next, as a person's
                // pointer gives them: a client sees them one by one, not in one burst.
                wl_display_roundtrip(display);
            }
        }
    }
    zwlr_virtual_pointer_v1_destroy(pointer);
    zwlr_virtual_pointer_manager_v1_destroy(globals.manager);
    wl_seat_destroy(globals.seat);
    wl_registry_destroy(registry);
    wl_display_flush(display);
    wl_display_disconnect(display);
    ::close(signals);
    return 0;
}
