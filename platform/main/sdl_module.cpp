#include "sdl_module.hpp"

#include <dlfcn.h>

#include <string>

#include "module_search.hpp"
#include "sdl_module_entry.hpp"

namespace tev {

namespace {

[[noreturn]] void cannotUse(const std::string& reason) {
    throw DisplayError("cannot use the SDL backend: " + reason +
                       "; run with --platform x11 or --platform offscreen");
}

}  // namespace

std::unique_ptr<Backend> loadSdlBackend(const std::string& title,
                                        std::optional<int> requestedScale) {
    void* module = nullptr;
    std::string loadedFrom;
    try {
        const LoadedModule loaded = loadModule(modulePlaces(kSdlModuleFileName, "TEV_SDL_MODULE"));
        module = loaded.handle;
        loadedFrom = loaded.path;
        loaded.keepForever();
    } catch (const ModuleLoadError& error) {
        cannotUse(error.what());
    }
    // Stays loaded until the program ends: the backend's code lives in it.
    const auto* version = static_cast<const int*>(::dlsym(module, kSdlModuleVersionName));
    if (version == nullptr) {
        cannotUse(loadedFrom + ": the module declares no interface version (" +
                  kSdlModuleVersionName + ")");
    }
    if (*version != kSdlModuleInterfaceVersion) {
        cannotUse(loadedFrom + ": the module has interface version " + std::to_string(*version) +
                  ", this program needs version " + std::to_string(kSdlModuleInterfaceVersion));
    }
    const auto entry = reinterpret_cast<SdlModuleEntry>(::dlsym(module, kSdlModuleEntryName));
    if (entry == nullptr) {
        cannotUse(loadedFrom + ": the module has no entry point (" + kSdlModuleEntryName + ")");
    }
    std::unique_ptr<Backend> backend(entry(title.c_str(), requestedScale.value_or(0)));
    if (backend == nullptr) {
        cannotUse(loadedFrom + ": the module's entry point made no backend");
    }
    return backend;
}

}  // namespace tev
