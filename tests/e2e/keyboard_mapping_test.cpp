// Keys as the keyboard mapping gives them. On X11 Shift+Tab arrives as the symbol
// ISO_Left_Tab, with Shift held; a mapping that puts ISO_Left_Tab on a key of its own, pressed
// without Shift, gives the Tab key as the user pressed it: plain Tab, the focus moving forward.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "desktop.hpp"
#include "support/golden.hpp"

namespace tev::e2e {
namespace {

using std::chrono::seconds;

// The mixer's frame after `key` (as a replay file names it), from the offscreen backend.
std::unique_ptr<Surface> offscreenFrameAfterKey(const std::string& key) {
    const std::string base = testFileName("");
    {
        std::ofstream replay(base + ".replay");
        replay << "key " << key << "\nscreenshot " << base << ".offscreen.png\n";
    }
    ChildProcess offscreen({kMixer, "--platform", "offscreen", "--replay", base + ".replay"},
                           programEnvironment());
    EXPECT_EQ(offscreen.waitForExit(seconds(30)), 0) << offscreen.errors();
    return testing::loadPng(base + ".offscreen.png");
}

TEST(KeyboardMapping, IsoLeftTabWithoutShiftIsPlainTab) {
    if (platformUnderTest() != "x11") {
        GTEST_SKIP() << "about the X11 backend's reading of key symbols";
    }
    const std::unique_ptr<Surface> expected = offscreenFrameAfterKey("Tab");
    ASSERT_NE(expected, nullptr);
    Desktop desktop;
    desktop.x().giveSymbolAKeyOfItsOwn("ISO_Left_Tab");
    ChildProcess& mixer = desktop.start({kMixer});
    const std::optional<XWindowId> id = desktop.waitForWindow(mixer, "slidrgb");
    ASSERT_TRUE(id) << mixer.errors();
    ProgramWindow window(desktop.x(), *id, 1);
    desktop.x().focus(*id);
    desktop.x().typeKey("ISO_Left_Tab", false, false);
    EXPECT_TRUE(window.waitUntilShows(*expected, "iso-left-tab"));
    desktop.x().requestClose(*id);
    EXPECT_EQ(mixer.waitForExit(seconds(10)), 0) << mixer.errors();
}

}  // namespace
}  // namespace tev::e2e
