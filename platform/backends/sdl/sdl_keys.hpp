#pragma once

#include <optional>

#include "tev/backend.hpp"

struct SDL_KeyboardEvent;

namespace tev {

// The platform's key input for a key pressed in the window, by the key's symbol (so the
// keyboard's layout does not matter; on X11 Shift+Tab arrives as the symbol ISO_Left_Tab,
// which SDL reports as Tab with Shift held). Answers nothing for a key the platform has no
// name for, and for the modifier keys themselves.
std::optional<InputEvent> translateKeyDown(const SDL_KeyboardEvent& event);

}  // namespace tev
