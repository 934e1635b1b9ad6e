#include "sdl_module_entry.hpp"

#include <optional>

#include "sdl_backend.hpp"

// The module's only exported symbols (everything else in it is hidden): its interface version
// and its entry point.
extern "C" __attribute__((visibility("default"))) const int tevSdlModuleInterfaceVersion =
    tev::kSdlModuleInterfaceVersion;

extern "C" __attribute__((visibility("default"))) tev::Backend* tevCreateSdlBackend(
    const char* title, int requestedScale) {
    const tev::SdlModuleEntry matchesTheDeclaredType = &tevCreateSdlBackend;
    (void)matchesTheDeclaredType;
    return tev::makeWindowBackend(
               title, requestedScale > 0 ? std::optional<int>(requestedScale) : std::nullopt)
        .release();
}
