/*
 * Builds the SDL backend by handing loadBackendModule a fixed description of the module: its
 * display name, file name, override variable, version and entry names, and the platforms to offer
 * instead when it fails.
 */
#include "sdl_module.hpp"

#include "backend_module.hpp"
#include "sdl_module_entry.hpp"

namespace tev {

std::unique_ptr<Backend> loadSdlBackend(const std::string& title,
                                        std::optional<int> requestedScale) {
    // Stops the build if the SDL entry type differs from the one the shared loader calls.
    static_assert(std::is_same_v<SdlModuleEntry, BackendModuleEntry>);
    static constexpr BackendModule kModule{"SDL",
                                           kSdlModuleFileName,
                                           "TEV_SDL_MODULE",
                                           kSdlModuleVersionName,
                                           kSdlModuleInterfaceVersion,
                                           kSdlModuleEntryName,
                                           "--platform x11 or --platform offscreen"};
    return loadBackendModule(kModule, title, requestedScale);
}

}  // namespace tev
