#pragma once

#include <memory>
#include <optional>
#include <string>

#include "tev/backend.hpp"

namespace tev {

// The X11 backend: the application window on the X server of DISPLAY, talking to it
// directly. The window is 640 x 400 pixels times the scale, centred in the screen's work
// area, titled `title`. Without `requestedScale` the scale is the desktop's own; an explicit
// one that does not fit is made smaller, with one line on stderr that says so. Raises
// DisplayError, with one line that says how to run without a display, when the display
// cannot be used.
std::unique_ptr<Backend> makeX11Backend(const std::string& title,
                                        std::optional<int> requestedScale);

}  // namespace tev
