#include "backend_module.hpp"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "module_file.hpp"

namespace tev {

namespace {

namespace fs = std::filesystem;

[[noreturn]] void cannotUse(const BackendModule& module, const std::string& reason) {
    throw DisplayError(std::string("cannot use the ") + module.backendName + " backend: " + reason +
                       "; run with " + module.otherwise);
}

// Where the module is looked for, in order. Only places that belong to the installation of
// the code that loads it: the `tevslider` folder beside the start-up library (the layout of an
// installed package, and of the build tree, which mirrors it), or, when start-up is linked into
// the program, the package's library folder relative to the program's folder; then the library
// folder of the prefix the package was built for. The module's environment variable names one
// file instead.
std::vector<fs::path> candidatePaths(const BackendModule& module) {
    if (const char* chosen = std::getenv(module.fileVariable);
        chosen != nullptr && *chosen != '\0') {
        return {chosen};
    }
    std::vector<fs::path> paths;
    std::error_code error;
    const fs::path program = fs::canonical("/proc/self/exe", error);
    // The file that holds this code, as the dynamic loader mapped it.
    fs::path loader;
    Dl_info info{};
    if (::dladdr(reinterpret_cast<const void*>(&loadBackendModule), &info) != 0 &&
        info.dli_fname != nullptr && info.dli_fname[0] == '/') {
        loader = fs::weakly_canonical(info.dli_fname, error);
    }
    if (!loader.empty() && loader != program) {
        paths.push_back(loader.parent_path() / "tevslider" / module.fileName);
    } else if (!program.empty()) {
        paths.push_back((program.parent_path() / module.fromBinDir).lexically_normal());
    }
    const fs::path installed = module.installed;
    if (paths.empty() ||
        fs::weakly_canonical(paths.front(), error) != fs::weakly_canonical(installed, error)) {
        paths.push_back(installed);
    }
    return paths;
}

}  // namespace

std::unique_ptr<Backend> loadBackendModule(const BackendModule& module, const std::string& title,
                                           std::optional<int> requestedScale) {
    void* handle = nullptr;
    std::vector<std::string> missing;
    std::string loadedFrom;
    for (const fs::path& path : candidatePaths(module)) {
        std::error_code error;
        const bool present = fs::exists(fs::symlink_status(path, error));
        if (!present) {
            missing.push_back(path.string());
            continue;
        }
        // A file that is there says more than the places where there is none, and one that
        // fails its checks is never passed over for the next place.
        try {
            const ModuleFile file(path.string());
            handle = ::dlopen(file.loadPath().c_str(), RTLD_NOW | RTLD_LOCAL);
            if (handle == nullptr) {
                const char* failure = ::dlerror();
                cannotUse(module,
                          path.string() + ": " + (failure != nullptr ? failure : "not loadable"));
            }
        } catch (const ModuleFileError& refused) {
            cannotUse(module, refused.what());
        }
        loadedFrom = path.string();
        break;
    }
    if (handle == nullptr) {
        std::string places;
        for (const std::string& path : missing) {
            places += (places.empty() ? "" : " nor ") + path;
        }
        cannotUse(module, "no module at " + places);
    }
    // Stays loaded until the program ends: the backend's code lives in it.
    const auto* version = static_cast<const int*>(::dlsym(handle, module.versionSymbol));
    if (version == nullptr) {
        cannotUse(module, loadedFrom + ": the module declares no interface version (" +
                              module.versionSymbol + ")");
    }
    if (*version != module.interfaceVersion) {
        cannotUse(module, loadedFrom + ": the module has interface version " +
                              std::to_string(*version) + ", this program needs version " +
                              std::to_string(module.interfaceVersion));
    }
    const auto entry = reinterpret_cast<BackendModuleEntry>(::dlsym(handle, module.entrySymbol));
    if (entry == nullptr) {
        cannotUse(module,
                  loadedFrom + ": the module has no entry point (" + module.entrySymbol + ")");
    }
    std::unique_ptr<Backend> backend(entry(title.c_str(), requestedScale.value_or(0)));
    if (backend == nullptr) {
        cannotUse(module, loadedFrom + ": the module's entry point made no backend");
    }
    return backend;
}

}  // namespace tev
