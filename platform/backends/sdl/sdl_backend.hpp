#pragma once

#include <memory>
#include <optional>
#include <string>

#include "tev/backend.hpp"

namespace tev {

// Not an installed header, but the start-up library calls it across the shared libraries.
#pragma GCC visibility push(default)

// The window backend: shows the application window on the desktop and reads the real mouse.
// The window is 640 x 400 pixels times the scale (`requestedScale`, or 1), centred, titled
// `title`; a scale that does not fit the screen's usable area is made smaller, with one line
// on stderr that says so. Raises DisplayError, with one line that says how to run without a
// display, when no display can be opened.
std::unique_ptr<Backend> makeWindowBackend(const std::string& title,
                                           std::optional<int> requestedScale);

#pragma GCC visibility pop

}  // namespace tev
