#pragma once

#include <xkbcommon/xkbcommon.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "tev/backend.hpp"

namespace tev {

// The keyboard as the compositor describes it: its keymap (sent as a file), the state of its
// modifiers, and the translation of key presses into the platform's key input by the key's
// symbol, so that the keyboard's layout does not matter. The keymap's text is kept as it comes
// and compiled at the first key press: a program driven by the mouse alone never pays for it.
class XkbKeyboard {
  public:
    XkbKeyboard();
    ~XkbKeyboard();
    XkbKeyboard(const XkbKeyboard&) = delete;
    XkbKeyboard& operator=(const XkbKeyboard&) = delete;

    // A new keymap in xkb's text form, `size` bytes of the file `fd` (which is closed).
    // Answers false when it cannot be read; the keyboard then keeps the keymap it had.
    bool setKeymap(int fd, std::uint32_t size);
    void setModifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                      std::uint32_t group);
    // The key input for a press of the compositor's key code, if the key has a name.
    std::optional<InputEvent> translate(std::uint32_t keycode);
    // Whether a held key repeats (the arrows do, the modifiers do not).
    bool repeats(std::uint32_t keycode);

  private:
    // Compiles the keymap's text, if a new one came, and applies the latest modifiers.
    void compile();

    std::string text_;
    std::array<std::uint32_t, 4> modifiers_{};
    xkb_context* context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* state_ = nullptr;
};

}  // namespace tev
