#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "fractional-scale-v1-client-protocol.h"
#include "viewporter-client-protocol.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace tev {

// The connection to the Wayland compositor of WAYLAND_DISPLAY, with the globals the window
// needs bound: the compositor, shared memory, the desktop shell (xdg_wm_base), the first
// seat, every output (for its scale), and where offered the server-side decoration manager,
// the viewporter and the fractional scale manager.
//
// Raises DisplayError, with one line that names the display and says how to run without
// one, when no compositor answers, when it stops answering during start-up, and when it lacks
// what the window needs (shared memory, the desktop shell, a seat with a pointer).
class WaylandConnection {
  public:
    WaylandConnection();
    ~WaylandConnection();
    WaylandConnection(const WaylandConnection&) = delete;
    WaylandConnection& operator=(const WaylandConnection&) = delete;

    wl_display* display() const { return display_; }
    wl_compositor* compositor() const { return compositor_; }
    wl_shm* shm() const { return shm_; }
    xdg_wm_base* shell() const { return shell_; }
    wl_seat* seat() const { return seat_; }
    std::uint32_t seatVersion() const { return seatVersion_; }
    std::uint32_t seatCapabilities() const { return capabilities_; }
    // Null when the compositor does not draw decorations itself.
    zxdg_decoration_manager_v1* decorationManager() const { return decorationManager_; }
    // Null when the compositor offers no viewports, or sends no fractional scales.
    wp_viewporter* viewporter() const { return viewporter_; }
    wp_fractional_scale_manager_v1* fractionalScaleManager() const {
        return fractionalScaleManager_;
    }
    // The scale of an output the compositor named (1 for one it did not), and the largest of
    // all outputs' scales.
    int outputScale(wl_output* output) const;
    int largestOutputScale() const;

    // "WAYLAND_DISPLAY=name", for messages.
    const std::string& displayName() const { return displayName_; }
    // Called when the seat's capabilities change after start-up (a keyboard plugged in).
    void onCapabilitiesChanged(std::function<void()> changed) { capabilitiesChanged_ = changed; }

    // Sends what is queued and waits, at most a few seconds, until the compositor has
    // handled it and everything it sent back has been dispatched. Raises DisplayError when
    // it does not answer in time or the connection breaks.
    void roundtrip();
    // Raises DisplayError when the connection is broken (the compositor went away, or
    // found an error in what the program sent).
    void throwIfBroken() const;
    [[noreturn]] void raiseLost() const;

  private:
    void bindGlobals();
    void disconnect();
    static void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version);
    static void globalRemoved(void* data, wl_registry* registry, std::uint32_t name);
    [[noreturn]] void raiseUnusable(const std::string& reason) const;

    std::string displayName_;
    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_compositor* compositor_ = nullptr;
    wl_shm* shm_ = nullptr;
    xdg_wm_base* shell_ = nullptr;
    wl_seat* seat_ = nullptr;
    std::uint32_t seatVersion_ = 0;
    std::uint32_t capabilities_ = 0;
    bool started_ = false;
    zxdg_decoration_manager_v1* decorationManager_ = nullptr;
    wp_viewporter* viewporter_ = nullptr;
    wp_fractional_scale_manager_v1* fractionalScaleManager_ = nullptr;
    // Each output with its registry name and scale.
    struct Output {
        std::uint32_t name = 0;
        int scale = 1;
    };
    std::map<wl_output*, Output> outputs_;
    std::function<void()> capabilitiesChanged_;
};

}  // namespace tev
