/*
 * Finds the screen readers' module, checks what it exports and asks it for a bridge, which the
 * application driver then takes. The path runs from the session bus check through modulePlaces and
 * loadModule to the module's version and entry symbols. Each failure before a bridge exists either
 * loads nothing or closes the handle again, so only a working bridge keeps the module mapped.
 */
#include "atspi_module.hpp"

#include <dlfcn.h>

#include <cstdlib>
#include <iostream>
#include <memory>

#include "atspi_module_entry.hpp"
#include "module_search.hpp"
#include "tev/accessibility.hpp"
#include "tev/application.hpp"
#include "tev/application_driver.hpp"

namespace tev {

void attachScreenReaders(Application& application, const std::string& programName) {
    // An unset or empty bus address ends here, before any file is looked up or opened.
    const char* session = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (session == nullptr || *session == '\0') {
        return;
    }
    LoadedModule module;
    try {
        module = loadModule(modulePlaces(kAtspiModuleFileName, "TEV_ATSPI_MODULE"));
    } catch (const ModuleLoadError& error) {
        std::cerr << programName << ": screen readers will not see the window: " << error.what()
                  << "\n";
        return;
    }
    const auto* version = static_cast<const int*>(::dlsym(module.handle, kAtspiModuleVersionName));
    const auto entry =
        reinterpret_cast<AtspiModuleEntry>(::dlsym(module.handle, kAtspiModuleEntryName));
    // The version pointer is read only after its null check, by short-circuit order; a missing
    // symbol and a wrong version get the same message.
    if (version == nullptr || *version != kAtspiModuleInterfaceVersion || entry == nullptr) {
        std::cerr << programName << ": screen readers will not see the window: " << module.path
                  << " is not a screen reader module of interface version "
                  << kAtspiModuleInterfaceVersion << "\n";
        ::dlclose(module.handle);
        return;
    }
    // The caller owns what the entry returns; nullptr means the module made no bridge.
    std::unique_ptr<AccessibilityBridge> bridge(entry(&application, programName.c_str()));
    if (!bridge) {
        // No accessibility bus (or one that failed, which the module reported): nothing of it
        // stays mapped.
        ::dlclose(module.handle);
        return;
    }
    // The module stays loaded until the program ends: the bridge's code lives in it.
    module.keepForever();
    ApplicationDriver(application).attachAccessibility(std::move(bridge));
}

}  // namespace tev
