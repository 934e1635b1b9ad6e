/*
 * Maps Windows virtual-key codes to the platform's keys. A switch names the tab, enter, escape and
 * space keys, the arrows, page up and down, and home and end. Letters and digits go through
 * characterKey by their code. Every other code gives nothing, including modifiers, function keys
 * and the numeric keypad's digits.
 */
#include "win32_keys.hpp"

#include <windows.h>

namespace tev {

std::optional<Key> keyOfVirtualKey(unsigned int virtualKey) {
    switch (virtualKey) {
        case VK_TAB:
            return Key::Tab;
        case VK_RETURN:
            return Key::Enter;
        case VK_ESCAPE:
            return Key::Escape;
        case VK_SPACE:
            return Key::Space;
        case VK_LEFT:
            return Key::Left;
        case VK_RIGHT:
            return Key::Right;
        case VK_UP:
            return Key::Up;
        case VK_DOWN:
            return Key::Down;
        case VK_PRIOR:
            return Key::PageUp;
        case VK_NEXT:
            return Key::PageDown;
        case VK_HOME:
            return Key::Home;
        case VK_END:
            return Key::End;
        default:
            break;
    }
    // Letters and digits have virtual-key codes equal to their upper-case characters.
    if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9')) {
        // The code is the character itself, so 'Q' passes the upper-case 'Q', whatever Shift or
        // Caps Lock say.
        return characterKey(static_cast<char>(virtualKey));
    }
    return std::nullopt;
}

}  // namespace tev
