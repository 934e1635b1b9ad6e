#include "key_symbols.hpp"

namespace tev {

namespace {

// Keysyms of the keys the platform names (the fixed values of the X protocol, which xkbcommon
// shares).
enum Keysym : std::uint32_t {
    IsoLeftTab = 0xfe20,
    TabSymbol = 0xff09,
    Return = 0xff0d,
    EscapeSymbol = 0xff1b,
    HomeSymbol = 0xff50,
    LeftSymbol = 0xff51,
    UpSymbol = 0xff52,
    RightSymbol = 0xff53,
    DownSymbol = 0xff54,
    Prior = 0xff55,
    Next = 0xff56,
    EndSymbol = 0xff57,
    KeypadEnter = 0xff8d,
};

}  // namespace

std::optional<Key> keyOfKeysym(std::uint32_t keysym) {
    switch (keysym) {
        // Shift+Tab gives ISO_Left_Tab on most keyboard mappings; Shift itself comes with the
        // modifiers. The symbol without Shift held (a mapping that puts it on a key of its own,
        // a tool that types it alone) is the Tab key as the user pressed it: plain Tab.
        case TabSymbol:
        case IsoLeftTab:
            return Key::Tab;
        case Return:
        case KeypadEnter:
            return Key::Enter;
        case EscapeSymbol:
            return Key::Escape;
        case ' ':
            return Key::Space;
        case LeftSymbol:
            return Key::Left;
        case RightSymbol:
            return Key::Right;
        case UpSymbol:
            return Key::Up;
        case DownSymbol:
            return Key::Down;
        case Prior:
            return Key::PageUp;
        case Next:
            return Key::PageDown;
        case HomeSymbol:
            return Key::Home;
        case EndSymbol:
            return Key::End;
        default:
            break;
    }
    // The keysyms of Latin letters and digits are their character codes.
    if ((keysym >= 'a' && keysym <= 'z') || (keysym >= 'A' && keysym <= 'Z') ||
        (keysym >= '0' && keysym <= '9')) {
        return characterKey(static_cast<char>(keysym));
    }
    return std::nullopt;
}

}  // namespace tev
