#pragma once

#include <string>

namespace tev {

class Application;

// Lets screen readers see the application's window: where the desktop session has a message
// bus (DBUS_SESSION_BUS_ADDRESS), loads the screen readers' module (found as the SDL module
// is; TEV_ATSPI_MODULE names another file) and attaches its bridge when the session runs an
// accessibility bus. Without a session bus nothing is loaded or started; without an
// accessibility bus the module is unloaded again. A module that cannot be used, or a bus that
// does not answer in time, costs one line on stderr, and the program runs on without it.
void attachScreenReaders(Application& application, const std::string& programName);

}  // namespace tev
