// The dotted focus mark follows the window's keyboard focus on the desktop: shown after Tab,
// gone while another window has the focus, back when the focus returns.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "desktop.hpp"
#include "support/golden.hpp"

namespace tev::e2e {
namespace {

using std::chrono::seconds;

TEST(FocusMark, GoesWithTheWindowsFocusAndComesBackWithIt) {
    // Tab moves the keyboard focus to the red slider and marks it; nothing else changes, so
    // without the mark the window shows the start frame.
    const std::string base = testFileName("");
    const std::string start = base + ".start.offscreen.png";
    const std::string marked = base + ".marked.offscreen.png";
    std::ofstream(base + ".replay")
        << "screenshot " << start << "\nkey Tab\nscreenshot " << marked << "\n";
    ChildProcess offscreen({kMixer, "--platform", "offscreen", "--replay", base + ".replay"},
                           programEnvironment());
    ASSERT_EQ(offscreen.waitForExit(seconds(30)), 0) << offscreen.errors();
    const std::unique_ptr<Surface> unmarkedFrame = testing::loadPng(start);
    const std::unique_ptr<Surface> markedFrame = testing::loadPng(marked);

    Desktop desktop;
    ChildProcess& mixer = desktop.start({kMixer});
    const std::optional<XWindowId> id = desktop.waitForWindow(mixer, "slidrgb");
    ASSERT_TRUE(id) << mixer.errors();
    ProgramWindow window(desktop.x(), *id, 1);

    window.key("Tab");
    EXPECT_TRUE(window.waitUntilShows(*markedFrame, "marked"));
    desktop.x().focusAnotherWindow();
    EXPECT_TRUE(window.waitUntilShows(*unmarkedFrame, "focus elsewhere"));
    desktop.x().focus(*id);
    EXPECT_TRUE(window.waitUntilShows(*markedFrame, "focus back"));

    desktop.x().requestClose(*id);
    EXPECT_EQ(mixer.waitForExit(seconds(10)), 0) << mixer.errors();
}

}  // namespace
}  // namespace tev::e2e
