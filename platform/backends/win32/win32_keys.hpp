#pragma once

#include <optional>

#include "tev/keys.hpp"

namespace tev {

// The platform's key for a Windows virtual-key code (VK_TAB, VK_LEFT, 'Q', ...); nothing for
// keys the platform has no name for (the modifiers themselves, function keys).
std::optional<Key> keyOfVirtualKey(unsigned int virtualKey);

}  // namespace tev
