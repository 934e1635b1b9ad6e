#pragma once

#include <string>

namespace tev {

// The path of the compositor's socket that WAYLAND_DISPLAY names: itself when it is absolute,
// else in XDG_RUNTIME_DIR; empty when WAYLAND_DISPLAY is not set (or names a relative socket
// without XDG_RUNTIME_DIR).
std::string waylandSocketPath();

// Whether a compositor accepts a connection on that socket now. Asks with a plain socket, so
// that deciding maps no Wayland library.
bool waylandSocketAnswers();

}  // namespace tev
