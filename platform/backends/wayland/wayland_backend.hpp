#pragma once

#include <memory>
#include <optional>
#include <string>

#include "tev/backend.hpp"

namespace tev {

// The Wayland backend: the application window on the compositor of WAYLAND_DISPLAY, talking
// to it directly. The window is 640 x 400 pixels times `requestedScale` (or 1), titled
// `title`. Raises DisplayError, with one line that says how to run without a display, when
// the compositor cannot be used.
std::unique_ptr<Backend> makeWaylandBackend(const std::string& title,
                                            std::optional<int> requestedScale);

}  // namespace tev
