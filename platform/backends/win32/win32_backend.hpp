#pragma once

#include <memory>
#include <optional>
#include <string>

#include "tev/backend.hpp"

namespace tev {

// The Win32 backend: the application window on the Windows desktop. Its client area is
// 640 x 400 pixels times the scale, centred in the work area of the primary monitor with its
// title bar and borders on screen too, titled `title`. Without `requestedScale` the scale is the
// whole number the window's DPI asks for (96 dpi a step); an explicit one that does not fit is
// made smaller, with one line on stderr that says so. Raises DisplayError when no window can be
// made.
std::unique_ptr<Backend> makeWin32Backend(const std::string& title,
                                          std::optional<int> requestedScale);

}  // namespace tev
