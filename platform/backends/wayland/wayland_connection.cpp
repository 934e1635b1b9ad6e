/*
 * Connects to the Wayland compositor, binds the globals the window needs and tracks each output's
 * scale. The constructor connects, then bindGlobals() registers global() on the registry, runs two
 * round trips and checks that the required globals and a pointer are there. roundtrip() is the
 * blocking wait and gives the compositor a deadline. Failures become DisplayError: an unusable
 * display while started_ is false, a lost or silent compositor afterwards.
 */
#include "wayland_connection.hpp"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "tev/backend.hpp"

namespace tev {

namespace {

// How long the compositor gets to answer a round trip: far longer than any compositor that
// works needs, short enough that one that hangs is reported instead of hanging the program.
constexpr auto kAnswerWait = std::chrono::seconds(5);

// The interface versions the program speaks; a compositor that offers less gets less asked.
constexpr std::uint32_t kCompositorVersion = 4;  // wl_surface.damage_buffer
constexpr std::uint32_t kSeatVersion = 5;        // wl_pointer.axis_discrete and frame
constexpr std::uint32_t kOutputVersion = 2;      // wl_output.scale
constexpr std::uint32_t kShellVersion = 1;

// Empty handlers for version 2 output events the program does not use; the name and description
// entries are null because those events exist only at later versions than the one bound.
void outputGeometry(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                    std::int32_t, const char*, const char*, std::int32_t) {}
void outputMode(void*, wl_output*, std::uint32_t, std::int32_t, std::int32_t, std::int32_t) {}
void outputDone(void*, wl_output*) {}

// Each ping is answered with its serial, which tells the compositor the client is still
// responsive.
void shellPing(void* /*data*/, xdg_wm_base* shell, std::uint32_t serial) {
    xdg_wm_base_pong(shell, serial);
}
const xdg_wm_base_listener kShellListener = {shellPing};

}  // namespace

WaylandConnection::WaylandConnection() {
    const char* socket = std::getenv("WAYLAND_DISPLAY");
    // The name is used only in messages: wl_display_connect(nullptr) reads WAYLAND_DISPLAY itself
    // and falls back to wayland-0, as this string does.
    displayName_ = std::string("WAYLAND_DISPLAY=") +
                   (socket != nullptr && *socket != '\0' ? socket : "wayland-0");
    // errno is cleared first, so a failure that leaves it untouched does not report a stale
    // reason.
    errno = 0;
    display_ = wl_display_connect(nullptr);
    if (display_ == nullptr) {
        const int error = errno;
        raiseUnusable(std::string("no Wayland compositor answers there") +
                      (error != 0 ? std::string(" (") + std::strerror(error) + ")" : ""));
    }
    try {
        bindGlobals();
    } catch (...) {
        // The destructor does not run for an object that was never made.
        disconnect();
        throw;
    }
}

void WaylandConnection::bindGlobals() {
    static const wl_registry_listener registryListener = {&WaylandConnection::global,
                                                          &WaylandConnection::globalRemoved};
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &registryListener, this);
    // The first round trip brings the globals, the second what the bound ones tell at once
    // (the seat's capabilities, the outputs' scales).
    roundtrip();
    roundtrip();
    // From here on, capability changes reach capabilitiesChanged_, and a timeout or broken
    // connection is reported as lost rather than unusable.
    started_ = true;
    // The checks run after both round trips, so every global the compositor offered has been seen;
    // each missing one throws with its own reason.
    if (shm_ == nullptr) {
        raiseUnusable("the Wayland compositor offers no shared memory (wl_shm)");
    }
    if (shell_ == nullptr) {
        raiseUnusable("the Wayland compositor offers no desktop shell (xdg_wm_base)");
    }
    if (compositor_ == nullptr) {
        raiseUnusable("the Wayland compositor offers no surfaces (wl_compositor)");
    }
    if (seat_ == nullptr) {
        raiseUnusable("the Wayland compositor offers no seat (no pointer, no keyboard)");
    }
    if ((capabilities_ & WL_SEAT_CAPABILITY_POINTER) == 0) {
        raiseUnusable("the Wayland compositor offers no pointer");
    }
}

WaylandConnection::~WaylandConnection() {
    disconnect();
}

// Destroys the bound objects, flushes those requests, then disconnects; display_ is nulled by
// exchange, so a second call does nothing.
void WaylandConnection::disconnect() {
    if (display_ == nullptr) {
        return;
    }
    if (decorationManager_ != nullptr) {
        zxdg_decoration_manager_v1_destroy(decorationManager_);
    }
    if (viewporter_ != nullptr) {
        wp_viewporter_destroy(viewporter_);
    }
    if (fractionalScaleManager_ != nullptr) {
        wp_fractional_scale_manager_v1_destroy(fractionalScaleManager_);
    }
    for (const auto& [output, unused] : outputs_) {
        wl_output_destroy(output);
    }
    if (seat_ != nullptr) {
        wl_seat_destroy(seat_);
    }
    if (shell_ != nullptr) {
        xdg_wm_base_destroy(shell_);
    }
    if (shm_ != nullptr) {
        wl_shm_destroy(shm_);
    }
    if (compositor_ != nullptr) {
        wl_compositor_destroy(compositor_);
    }
    if (registry_ != nullptr) {
        wl_registry_destroy(registry_);
    }
    outputs_.clear();
    wl_display_flush(display_);
    wl_display_disconnect(std::exchange(display_, nullptr));
}

void WaylandConnection::global(void* data, wl_registry* registry, std::uint32_t name,
                               const char* interface, std::uint32_t version) {
    auto& self = *static_cast<WaylandConnection*>(data);
    // Binds at the lower of the offered version and the program's, so an older compositor gets the
    // older interface.
    auto bind = [&](const wl_interface& kind, std::uint32_t wanted) {
        return wl_registry_bind(registry, name, &kind, std::min(version, wanted));
    };
    const std::string_view kind = interface;
    // Only the first global of each kind is bound; a compositor below version 4 leaves compositor_
    // null, which bindGlobals reports as no surfaces.
    if (kind == wl_compositor_interface.name && self.compositor_ == nullptr) {
        if (version >= kCompositorVersion) {
            self.compositor_ =
                static_cast<wl_compositor*>(bind(wl_compositor_interface, kCompositorVersion));
        }
    } else if (kind == wl_shm_interface.name && self.shm_ == nullptr) {
        self.shm_ = static_cast<wl_shm*>(bind(wl_shm_interface, 1));
    } else if (kind == xdg_wm_base_interface.name && self.shell_ == nullptr) {
        self.shell_ = static_cast<xdg_wm_base*>(bind(xdg_wm_base_interface, kShellVersion));
        xdg_wm_base_add_listener(self.shell_, &kShellListener, nullptr);
    } else if (kind == wl_seat_interface.name && self.seat_ == nullptr) {
        static const wl_seat_listener seatListener = {
            [](void* seatData, wl_seat*, std::uint32_t capabilities) {
                auto& connection = *static_cast<WaylandConnection*>(seatData);
                connection.capabilities_ = capabilities;
                // The first capabilities arrive in bindGlobals' second round trip, before started_
                // is set, so they are only stored.
                if (connection.started_ && connection.capabilitiesChanged_) {
                    connection.capabilitiesChanged_();
                }
            },
            [](void*, wl_seat*, const char*) {}};
        // The version actually bound: an offer of 4 stores 4, an offer of 7 stores 5.
        self.seatVersion_ = std::min(version, kSeatVersion);
        self.seat_ = static_cast<wl_seat*>(bind(wl_seat_interface, kSeatVersion));
        wl_seat_add_listener(self.seat_, &seatListener, &self);
    } else if (kind == wl_output_interface.name && version >= kOutputVersion) {
        static const wl_output_listener outputListener = {
            outputGeometry,
            outputMode,
            outputDone,
            [](void* outputData, wl_output* output, std::int32_t factor) {
                auto& connection = *static_cast<WaylandConnection*>(outputData);
                connection.outputs_[output].scale = std::max(1, factor);
            },
            nullptr,
            nullptr};
        auto* output = static_cast<wl_output*>(bind(wl_output_interface, kOutputVersion));
        self.outputs_[output] = Output{name, 1};
        wl_output_add_listener(output, &outputListener, &self);
    } else if (kind == zxdg_decoration_manager_v1_interface.name &&
               self.decorationManager_ == nullptr) {
        self.decorationManager_ =
            static_cast<zxdg_decoration_manager_v1*>(bind(zxdg_decoration_manager_v1_interface, 1));
    } else if (kind == wp_viewporter_interface.name && self.viewporter_ == nullptr) {
        self.viewporter_ = static_cast<wp_viewporter*>(bind(wp_viewporter_interface, 1));
    } else if (kind == wp_fractional_scale_manager_v1_interface.name &&
               self.fractionalScaleManager_ == nullptr) {
        self.fractionalScaleManager_ = static_cast<wp_fractional_scale_manager_v1*>(
            bind(wp_fractional_scale_manager_v1_interface, 1));
    }
}

void WaylandConnection::globalRemoved(void* data, wl_registry* /*registry*/, std::uint32_t name) {
    auto& self = *static_cast<WaylandConnection*>(data);
    // Only outputs are looked up, so removing any other global is ignored; the loop returns right
    // after erase, so the invalidated iterator is never advanced.
    for (auto it = self.outputs_.begin(); it != self.outputs_.end(); ++it) {
        if (it->second.name == name) {
            wl_output_destroy(it->first);
            self.outputs_.erase(it);
            return;
        }
    }
}

// An output not in the map, whether unknown or already removed, counts as scale 1.
int WaylandConnection::outputScale(wl_output* output) const {
    const auto it = outputs_.find(output);
    return it != outputs_.end() ? it->second.scale : 1;
}

int WaylandConnection::largestOutputScale() const {
    // Starts at 1, so no outputs gives 1; outputs at 1, 2 and 3 give 3.
    int largest = 1;
    for (const auto& [output, described] : outputs_) {
        largest = std::max(largest, described.scale);
    }
    return largest;
}

void WaylandConnection::roundtrip() {
    // done is set through the listener's data pointer by the sync callback, which fires once the
    // compositor has handled every request sent before it.
    bool done = false;
    static const wl_callback_listener doneListener = {
        [](void* flag, wl_callback* callback, std::uint32_t) {
            *static_cast<bool*>(flag) = true;
            wl_callback_destroy(callback);
        }};
    wl_callback* sync = wl_display_sync(display_);
    wl_callback_add_listener(sync, &doneListener, &done);
    const auto deadline = std::chrono::steady_clock::now() + kAnswerWait;
    while (!done) {
        if (wl_display_dispatch_pending(display_) < 0) {
            raiseLost();
        }
        if (done) {
            break;
        }
        // prepare_read fails while events are queued; dispatching them first lets this thread
        // become the reader that read_events or cancel_read then ends.
        while (wl_display_prepare_read(display_) != 0) {
            if (wl_display_dispatch_pending(display_) < 0) {
                raiseLost();
            }
        }
        // Pending requests, the sync among them, must reach the compositor before waiting for its
        // answer; EAGAIN only means the socket is full for now.
        if (wl_display_flush(display_) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(display_);
            raiseLost();
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd wait{wl_display_get_fd(display_), POLLIN, 0};
        // Polls only for what is left of the deadline; once it has passed, ready is 0 without
        // polling, which ends the wait as a timeout.
        const int ready = left.count() > 0 ? ::poll(&wait, 1, static_cast<int>(left.count())) : 0;
        if (ready <= 0) {
            wl_display_cancel_read(display_);
            if (ready < 0 && errno == EINTR) {
                continue;
            }
            // The answer will never be read: its callback goes now.
            wl_callback_destroy(sync);
            if (!started_) {
                raiseUnusable("the Wayland compositor does not answer");
            }
            throw DisplayError("the Wayland compositor of " + displayName_ + " stopped answering");
        }
        if (wl_display_read_events(display_) < 0) {
            raiseLost();
        }
    }
    // Events read along with the answer are dispatched before returning, so their effects, such as
    // the bound objects' first events, are visible to the caller.
    if (wl_display_dispatch_pending(display_) < 0) {
        raiseLost();
    }
}

void WaylandConnection::throwIfBroken() const {
    if (wl_display_get_error(display_) != 0) {
        raiseLost();
    }
}

void WaylandConnection::raiseLost() const {
    const int error = wl_display_get_error(display_);
    // EPROTO means the compositor sent a protocol error; its interface and code identify the
    // refused request.
    if (error == EPROTO) {
        const wl_interface* interface = nullptr;
        std::uint32_t id = 0;
        const std::uint32_t code = wl_display_get_protocol_error(display_, &interface, &id);
        throw DisplayError("the Wayland compositor of " + displayName_ + " refused a request (" +
                           (interface != nullptr ? interface->name : "unknown") + " error " +
                           std::to_string(code) + ")");
    }
    // A break during bindGlobals is reported as a display that cannot be opened, with the
    // offscreen hint.
    if (!started_) {
        raiseUnusable("the Wayland compositor broke the connection");
    }
    throw DisplayError("lost the connection to the Wayland compositor of " + displayName_ +
                       (error != 0 ? std::string(" (") + std::strerror(error) + ")" : ""));
}

void WaylandConnection::raiseUnusable(const std::string& reason) const {
    throw DisplayError("cannot open the display (" + displayName_ + "): " + reason +
                       "; to run without a display, use --platform offscreen");
}

}  // namespace tev
