#include "tev/keys.hpp"

#include <array>
#include <utility>

namespace tev {

namespace {

// The names are the key symbols of the X window system, so a test can send the same name to
// an X server and write it in a replay file.
constexpr std::array<std::pair<std::string_view, Key>, 12> kNamedKeys{{
    {"Tab", Key::Tab},
    {"Return", Key::Enter},
    {"Escape", Key::Escape},
    {"space", Key::Space},
    {"Left", Key::Left},
    {"Right", Key::Right},
    {"Up", Key::Up},
    {"Down", Key::Down},
    {"Page_Up", Key::PageUp},
    {"Page_Down", Key::PageDown},
    {"Home", Key::Home},
    {"End", Key::End},
}};

bool isLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

std::optional<Key> keyFromName(std::string_view name) {
    for (const auto& [keyName, key] : kNamedKeys) {
        if (name == keyName) {
            return key;
        }
    }
    if (name.size() == 1 && isLetterOrDigit(name[0])) {
        return characterKey(name[0]);
    }
    return std::nullopt;
}

std::string keyName(Key key) {
    for (const auto& [name, named] : kNamedKeys) {
        if (key == named) {
            return std::string(name);
        }
    }
    const auto code = static_cast<std::uint32_t>(key);
    if (code < 0x80 && isLetterOrDigit(static_cast<char>(code))) {
        return std::string(1, static_cast<char>(code));
    }
    return "key " + std::to_string(code);
}

}  // namespace tev
