#pragma once

#include <cstdint>
#include <optional>

#include "tev/keys.hpp"

namespace tev {

// The platform's key for a keysym, by its meaning. X servers and xkbcommon (the keymaps of
// Wayland compositors) share the same keysym values, so both backends use this one table:
// letters in either case give the same key, ISO_Left_Tab (what Shift+Tab gives) is Tab.
// Nothing for a symbol the platform has no name for, and for the modifier keys.
std::optional<Key> keyOfKeysym(std::uint32_t keysym);

}  // namespace tev
