/*
 * Works out where a module may lie and loads the first one present. modulePlaces lists the
 * candidates: the override variable alone, or else a place near the code's own file followed by
 * the install directory. loadModule walks them in order, checking each file through ModuleFile
 * before dlopen. keepForever pins the checked file for the rest of the program.
 */
#include "module_search.hpp"

#include <dlfcn.h>

#include <cstdlib>
#include <utility>

#include "module_file.hpp"

namespace tev {

namespace fs = std::filesystem;

std::vector<fs::path> modulePlaces(const std::string& fileName, const char* overrideVariable) {
    // A set, non-empty variable replaces every other place; the installed module is not tried
    // after it.
    if (const char* chosen = std::getenv(overrideVariable); chosen != nullptr && *chosen != '\0') {
        return {chosen};
    }
    std::vector<fs::path> paths;
    std::error_code error;
    const fs::path program = fs::canonical("/proc/self/exe", error);
    // The file that holds this code, as the dynamic loader mapped it.
    fs::path loader;
    Dl_info info{};
    if (::dladdr(reinterpret_cast<const void*>(&modulePlaces), &info) != 0 &&
        info.dli_fname != nullptr && info.dli_fname[0] == '/') {
        loader = fs::weakly_canonical(info.dli_fname, error);
    }
    // When this code lives in a library other than the program, modules are looked for in a
    // tevslider directory beside that library; otherwise they are looked for relative to the
    // program's directory.
    if (!loader.empty() && loader != program) {
        paths.push_back(loader.parent_path() / "tevslider" / fileName);
    } else if (!program.empty()) {
        paths.push_back(
            (program.parent_path() / TEV_MODULE_DIR_FROM_BINDIR / fileName).lexically_normal());
    }
    const fs::path installed = fs::path(TEV_MODULE_DIR_INSTALLED) / fileName;
    // The install directory is added unless it resolves to the same file as the first place, so
    // one file is never tried twice.
    if (paths.empty() ||
        fs::weakly_canonical(paths.front(), error) != fs::weakly_canonical(installed, error)) {
        paths.push_back(installed);
    }
    return paths;
}

void LoadedModule::keepForever() const {
    // A function-local static holds each file, and so its open descriptor, until the program
    // exits; pinning twice keeps it twice.
    static std::vector<std::shared_ptr<const ModuleFile>> kept;
    kept.push_back(file);
}

LoadedModule loadModule(const std::vector<fs::path>& places) {
    std::string missing;
    for (const fs::path& path : places) {
        std::error_code error;
        // symlink_status counts a dangling link as present, so such a link reaches ModuleFile and
        // is refused with a reason instead of being skipped.
        if (!fs::exists(fs::symlink_status(path, error))) {
            missing += (missing.empty() ? "" : " nor ") + path.string();
            continue;
        }
        try {
            auto file = std::make_shared<const ModuleFile>(path.string());
            // RTLD_NOW resolves every symbol at load, so an unresolved one fails here rather than
            // at a later call.
            void* handle = ::dlopen(file->loadPath().c_str(), RTLD_NOW | RTLD_LOCAL);
            if (handle == nullptr) {
                const char* failure = ::dlerror();
                throw ModuleLoadError(path.string() + ": " +
                                      (failure != nullptr ? failure : "not loadable"));
            }
            return {handle, path.string(), std::move(file)};
        } catch (const ModuleFileError& refused) {
            throw ModuleLoadError(refused.what());
        }
    }
    // Reached only when no place held a file, giving a message such as "no module at A nor B".
    throw ModuleLoadError("no module at " + missing);
}

}  // namespace tev
