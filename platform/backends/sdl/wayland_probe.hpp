#pragma once

#include <optional>
#include <string>

namespace tev {

// SDL's Wayland driver crashes inside SDL_Init on a compositor that offers no seat (a
// headless one), and a program with no pointer could not be used anyway. So before SDL is
// given the Wayland driver, the backend connects to the compositor of WAYLAND_DISPLAY itself
// and looks at what it offers. Answers why the compositor cannot be used (no socket by that
// name, no seat with a pointer), or nothing when it can.
std::optional<std::string> waylandUnusableReason();

}  // namespace tev
