#pragma once

#include <memory>
#include <optional>
#include <string>

#include "tev/backend.hpp"

namespace tev {

// Loads the Wayland backend's module and makes the backend (see makeWaylandBackend). The module is
// looked for only where the code that loads it is installed: in the `tevslider` folder beside
// the start-up library (or, when start-up is linked into the program, in the package's library
// folder relative to the program), then in the library folder of the install prefix; the
// environment variable TEV_WAYLAND_MODULE names another file instead. The file is checked before it
// is mapped (ModuleFile), its interface version must be the loader's, and its entry point must
// make a backend. Raises DisplayError with one line that says what is wrong and what else to
// run when it cannot be used.
std::unique_ptr<Backend> loadWaylandBackend(const std::string& title,
                                            std::optional<int> requestedScale);

}  // namespace tev
