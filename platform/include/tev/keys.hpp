#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tev {

// The libraries' interface: exported from the shared libraries, which hide the rest.
#pragma GCC visibility push(default)

// A key of the keyboard, by what it means rather than where it sits, so the layout of the
// keyboard does not matter. A key that writes a character is that character's code in lower
// case (Key{'q'}); the keys that write none have names above the character codes.
enum class Key : std::uint32_t {
    Tab = 0x09,
    Enter = 0x0d,
    Escape = 0x1b,
    Space = 0x20,
    Left = 0x01000001,
    Right,
    Up,
    Down,
    PageUp,
    PageDown,
    Home,
    End,
};

// The key of a character (letters in either case give the same key).
constexpr Key characterKey(char c) {
    return static_cast<Key>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
}

// The modifier keys held with a key.
struct KeyModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;

    bool any() const { return shift || ctrl || alt; }
    // As one number, for a message parameter: shift 1, ctrl 2, alt 4.
    int toBits() const { return (shift ? 1 : 0) | (ctrl ? 2 : 0) | (alt ? 4 : 0); }
    static KeyModifiers fromBits(int bits) {
        return {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
    }
    friend bool operator==(const KeyModifiers&, const KeyModifiers&) = default;
};

// Ctrl+Q, which asks the application to close as the window manager's close button does (for a
// window without decorations, and in a replay); Shift or Alt held with it make another key.
constexpr bool asksToClose(Key key, KeyModifiers modifiers) {
    return key == characterKey('q') && modifiers.ctrl && !modifiers.alt && !modifiers.shift;
}

// Key names as replay files and people write them: "Tab", "Escape", "Left", "Right", "Up",
// "Down", "Home", "End", "Page_Up", "Page_Down", "Return", "space", or one letter or digit.
// Answers nothing for a name it does not know.
std::optional<Key> keyFromName(std::string_view name);
// The name of a key, as keyFromName reads it.
std::string keyName(Key key);

#pragma GCC visibility pop

}  // namespace tev
