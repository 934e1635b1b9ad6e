/*
 * Loads a backend's module, checks the symbols it exports and asks its entry point for a backend,
 * turning every failure into a DisplayError through cannotUse. The module is pinned with
 * keepForever right after loading. Unlike the screen readers' module, it is never closed, even
 * when a later check refuses it.
 */
#include "backend_module.hpp"

#include <dlfcn.h>

#include <string>

#include "module_search.hpp"

namespace tev {

namespace {

// Builds one line such as "cannot use the SDL backend: <reason>; run with --platform x11 or
// --platform offscreen". It never returns, so the checks below need no else branches.
[[noreturn]] void cannotUse(const BackendModule& module, const std::string& reason) {
    throw DisplayError(std::string("cannot use the ") + module.backendName + " backend: " + reason +
                       "; run with " + module.otherwise);
}

}  // namespace

std::unique_ptr<Backend> loadBackendModule(const BackendModule& module, const std::string& title,
                                           std::optional<int> requestedScale) {
    LoadedModule loaded;
    try {
        loaded = loadModule(modulePlaces(module.fileName, module.fileVariable));
    } catch (const ModuleLoadError& error) {
        // The loader's own reason becomes this message's reason: it names the refused path, or
        // every place searched when none held a file.
        cannotUse(module, error.what());
    }
    // Stays loaded until the program ends, its file held open: the backend's code lives in it.
    loaded.keepForever();
    void* const handle = loaded.handle;
    const std::string& loadedFrom = loaded.path;
    // The version symbol is checked before the entry symbol, so a module of the wrong interface is
    // refused before any of its code runs.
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
    // An unset scale goes to the entry as 0, which the entry reads as the backend's default; the
    // unique_ptr owns the new backend from here.
    std::unique_ptr<Backend> backend(entry(title.c_str(), requestedScale.value_or(0)));
    if (backend == nullptr) {
        cannotUse(module, loadedFrom + ": the module's entry point made no backend");
    }
    return backend;
}

}  // namespace tev
