/*
 * Builds the Wayland backend by handing loadBackendModule a fixed description of the module: its
 * display name, file name, override variable, version and entry names, and the platforms to offer
 * instead when it cannot be used.
 */
#include "wayland_module.hpp"

#include "backend_module.hpp"
#include "wayland_module_entry.hpp"

namespace tev {

std::unique_ptr<Backend> loadWaylandBackend(const std::string& title,
                                            std::optional<int> requestedScale) {
    // Stops the build if the Wayland entry type differs from the one the shared loader calls.
    static_assert(std::is_same_v<WaylandModuleEntry, BackendModuleEntry>);
    static constexpr BackendModule kModule{"Wayland",
                                           kWaylandModuleFileName,
                                           "TEV_WAYLAND_MODULE",
                                           kWaylandModuleVersionName,
                                           kWaylandModuleInterfaceVersion,
                                           kWaylandModuleEntryName,
                                           "--platform x11 or --platform offscreen"};
    return loadBackendModule(kModule, title, requestedScale);
}

}  // namespace tev
