#pragma once

// The entry point of the screen readers' module, shared by the module and the start-up code
// that loads it.

namespace tev {

class AccessibilityBridge;
class Application;

inline constexpr const char* kAtspiModuleFileName = "libtev_atspi.so";
inline constexpr const char* kAtspiModuleVersionName = "tev_atspi_module_interface_version";
inline constexpr const char* kAtspiModuleEntryName = "tev_atspi_module_connect";
// Raised whenever the entry point's signature or the bridge's interface changes.
inline constexpr int kAtspiModuleInterfaceVersion = 1;

// Connects `application` to the desktop's accessibility bus and answers the bridge, or nullptr
// when the session has no accessibility bus (nothing said) or the bus did not answer in time
// (one line on stderr, starting with `programName`). Never throws.
using AtspiModuleEntry = AccessibilityBridge* (*)(Application* application,
                                                  const char* programName);

}  // namespace tev
