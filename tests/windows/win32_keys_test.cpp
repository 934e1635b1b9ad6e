#include "win32_keys.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>

#include "tev/keys.hpp"

namespace tev {
namespace {

// Every key the platform names comes from its virtual key, whatever the keyboard's layout;
// the modifiers themselves and keys without a name are nothing.
TEST(Win32Keys, VirtualKeysMapToThePlatformsKeys) {
    struct Case {
        unsigned int virtualKey;
        std::optional<Key> key;
    };
    const Case cases[] = {
        {VK_TAB, Key::Tab},         {VK_RETURN, Key::Enter},  {VK_ESCAPE, Key::Escape},
        {VK_SPACE, Key::Space},     {VK_LEFT, Key::Left},     {VK_RIGHT, Key::Right},
        {VK_UP, Key::Up},           {VK_DOWN, Key::Down},     {VK_PRIOR, Key::PageUp},
        {VK_NEXT, Key::PageDown},   {VK_HOME, Key::Home},     {VK_END, Key::End},
        {'Q', characterKey('q')},   {'A', characterKey('a')}, {'Z', characterKey('z')},
        {'0', characterKey('0')},   {'9', characterKey('9')}, {VK_SHIFT, std::nullopt},
        {VK_CONTROL, std::nullopt}, {VK_MENU, std::nullopt},  {VK_F10, std::nullopt},
        {VK_NUMPAD5, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keyOfVirtualKey(c.virtualKey), c.key) << "virtual key " << c.virtualKey;
    }
    // Ctrl+Q is the close request, as on every backend.
    EXPECT_TRUE(asksToClose(*keyOfVirtualKey('Q'), KeyModifiers{false, true, false}));
}

}  // namespace
}  // namespace tev
