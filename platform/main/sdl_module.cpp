#include "sdl_module.hpp"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "sdl_module_entry.hpp"

namespace tev {

namespace {

std::vector<std::string> candidatePaths() {
    if (const char* chosen = std::getenv("TEV_SDL_MODULE"); chosen != nullptr && *chosen != '\0') {
        return {chosen};
    }
    std::vector<std::string> paths;
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        paths.push_back((program.parent_path() / TEV_SDL_MODULE_FROM_BINDIR).string());
    }
    paths.push_back(TEV_SDL_MODULE_INSTALLED);
    paths.push_back(TEV_SDL_MODULE_BUILT);
    return paths;
}

}  // namespace

std::unique_ptr<Backend> loadSdlBackend(const std::string& title,
                                        std::optional<int> requestedScale) {
    void* module = nullptr;
    std::string reason;
    for (const std::string& path : candidatePaths()) {
        module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module != nullptr) {
            break;
        }
        // A module that is there but does not load (SDL itself is missing) says more than
        // the places where there is none.
        if (reason.empty() || std::filesystem::exists(path)) {
            reason = ::dlerror();
        }
    }
    if (module == nullptr) {
        throw DisplayError(std::string("cannot use the SDL backend: ") + reason +
                           "; run with --platform x11 or --platform offscreen");
    }
    // Stays loaded until the program ends: the backend's code lives in it.
    const auto entry = reinterpret_cast<SdlModuleEntry>(::dlsym(module, kSdlModuleEntryName));
    if (entry == nullptr) {
        throw DisplayError(std::string("cannot use the SDL backend: ") + ::dlerror() +
                           "; run with --platform x11 or --platform offscreen");
    }
    return std::unique_ptr<Backend>(entry(title.c_str(), requestedScale.value_or(0)));
}

}  // namespace tev
