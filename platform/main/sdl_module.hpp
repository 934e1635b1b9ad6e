#pragma once

#include <memory>
#include <optional>
#include <string>

#include "tev/backend.hpp"

namespace tev {

// Loads the SDL backend's module and makes the backend (see makeWindowBackend). The module is
// looked for where the package installs it: beside the program's own installation
// (bin/../lib/tevslider), in the package's library folder, and in the build tree; the
// environment variable TEV_SDL_MODULE names another file instead. Raises DisplayError with
// one line that says what is missing and what else to run when it cannot be loaded.
std::unique_ptr<Backend> loadSdlBackend(const std::string& title,
                                        std::optional<int> requestedScale);

}  // namespace tev
