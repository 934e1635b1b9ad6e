/*
 * Exports the C entry points of the screen readers' module: a version number and a connect
 * function, whose names match kAtspiModuleVersionName and kAtspiModuleEntryName. Connecting needs
 * an application and a non-empty session bus address. Exceptions from connectAtspiBridge become
 * nullptr plus one line on stderr.
 */
#include "atspi_module_entry.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "atspi_bridge.hpp"
#include "atspi_bus.hpp"

namespace {

// How long start-up may wait for the buses in all before the first frame shows.
constexpr int kStartupBudgetMilliseconds = 100;

}  // namespace

extern "C" {

__attribute__((visibility("default"))) extern const int tev_atspi_module_interface_version;
const int tev_atspi_module_interface_version = tev::kAtspiModuleInterfaceVersion;

__attribute__((visibility("default"))) tev::AccessibilityBridge* tev_atspi_module_connect(
    tev::Application* application, const char* programName) {
    const char* session = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // With no session bus there is no accessibility bus to ask, so this returns quietly, without a
    // message.
    if (application == nullptr || session == nullptr || *session == '\0') {
        return nullptr;
    }
    const std::string name = programName != nullptr ? programName : "program";
    try {
        // release() hands the bridge out of its owning pointer to the caller.
        return tev::connectAtspiBridge(*application, name, session, kStartupBudgetMilliseconds)
            .release();
    } catch (const tev::BusFailure& failure) {
        // The text names 100 ms by hand, so it has to change together with
        // kStartupBudgetMilliseconds.
        std::fprintf(stderr,
                     "%s: accessibility bus %s (%s); screen readers will not see the "
                     "window\n",
                     name.c_str(), failure.timedOut ? "did not answer within 100 ms" : "not usable",
                     failure.message.c_str());
    } catch (const std::exception& error) {
        std::fprintf(stderr,
                     "%s: accessibility bus not usable (%s); screen readers will not see "
                     "the window\n",
                     name.c_str(), error.what());
    }
    return nullptr;
}

}  // extern "C"
