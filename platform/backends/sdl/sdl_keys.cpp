/*
 * Maps SDL key-down events to the platform's key presses. keyOfSymbol finds named keys through the
 * switch, then letters and digits by their character. translateKeyDown drops any symbol without a
 * mapping and attaches the Shift, Ctrl and Alt held at the press.
 */
#include "sdl_keys.hpp"

#include <SDL.h>

namespace tev {

namespace {

std::optional<Key> keyOfSymbol(SDL_Keycode symbol) {
    switch (symbol) {
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_RETURN:
        // Return and the keypad's Enter both give Enter.
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_PAGEUP:
            return Key::PageUp;
        case SDLK_PAGEDOWN:
            return Key::PageDown;
        case SDLK_HOME:
            return Key::Home;
        case SDLK_END:
            return Key::End;
        default:
            break;
    }
    // SDL's symbols of the letters and digits are their lower-case characters.
    if ((symbol >= SDLK_a && symbol <= SDLK_z) || (symbol >= SDLK_0 && symbol <= SDLK_9)) {
        // For example SDLK_q is the character 'q', which characterKey takes as it is.
        return characterKey(static_cast<char>(symbol));
    }
    return std::nullopt;
}

}  // namespace

std::optional<InputEvent> translateKeyDown(const SDL_KeyboardEvent& event) {
    const std::optional<Key> key = keyOfSymbol(event.keysym.sym);
    if (!key) {
        return std::nullopt;
    }
    // KMOD_SHIFT, KMOD_CTRL and KMOD_ALT each cover the left and the right key, so either side
    // sets the modifier.
    const Uint16 held = event.keysym.mod;
    return InputEvent::keyPress(
        *key, {(held & KMOD_SHIFT) != 0, (held & KMOD_CTRL) != 0, (held & KMOD_ALT) != 0});
}

}  // namespace tev
