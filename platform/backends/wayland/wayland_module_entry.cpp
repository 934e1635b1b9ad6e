#include "wayland_module_entry.hpp"

#include <optional>

#include "wayland_backend.hpp"

// The module's only exported symbols (everything else in it is hidden): its interface version
// and its entry point.
extern "C" __attribute__((visibility("default"))) const int tevWaylandModuleInterfaceVersion =
    tev::kWaylandModuleInterfaceVersion;

extern "C" __attribute__((visibility("default"))) tev::Backend* tevCreateWaylandBackend(
    const char* title, int requestedScale) {
    const tev::WaylandModuleEntry matchesTheDeclaredType = &tevCreateWaylandBackend;
    (void)matchesTheDeclaredType;
    return tev::makeWaylandBackend(
               title, requestedScale > 0 ? std::optional<int>(requestedScale) : std::nullopt)
        .release();
}
