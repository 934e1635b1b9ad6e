// The window under a real window manager (xfwm4, which draws a title bar and borders): a size
// the desktop imposes (fullscreen) shows the whole frame at the largest whole scale that fits,
// centred on one plain color, and keys and clicks still work; and the window's place and scale
// count the window manager's frame, so that the frame too lies wholly on the screen.
#include "window_manager.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "desktop.hpp"
#include "support/golden.hpp"
#include "support/test_app.hpp"

namespace tev::e2e {
namespace {

using std::chrono::seconds;
using Clock = std::chrono::steady_clock;

#define SKIP_WITHOUT_WINDOW_MANAGER()                                                        \
    if (!WindowManager::installed()) {                                                       \
        GTEST_SKIP() << "xfwm4 or dbus-run-session is not installed (Debian packages xfwm4 " \
                        "and dbus): no window manager to run the mixer under";               \
    }

// Waits until the screen area shows `frame` at (x, y) inside it on the margin; leaves the last
// capture as NAME.actual.png in the test output folder when it does not.
::testing::AssertionResult waitUntilScreenShows(XClient& x, const ScreenRect& area,
                                                const Surface& frame, int frameX, int frameY,
                                                const std::string& name) {
    const auto deadline = Clock::now() + seconds(10);
    for (;;) {
        const Screenshot shot = x.capture(area);
        ::testing::AssertionResult shows = showsFrameOnMargin(shot, frame, frameX, frameY);
        if (shows || Clock::now() >= deadline) {
            if (!shows) {
                shot.writePng(testFileName("." + name + ".actual.png"));
            }
            return shows << " (" << name << ")";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Waits until the window has the size given.
bool waitForSize(XClient& x, XWindowId window, int width, int height) {
    const auto deadline = Clock::now() + seconds(10);
    while (Clock::now() < deadline) {
        const ScreenRect placement = x.placement(window);
        if (placement.width == width && placement.height == height) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST(ForcedSize, FullscreenShowsTheWholeFrameCentredOnAPlainMarginAndTakesKeysAndClicks) {
    SKIP_WITHOUT_WINDOW_MANAGER();
    // A click on the blue track (tick 4), after the keyboard moved the red slider to its end.
    constexpr int kTrackX = 140;
    constexpr int kTrackY = 280;
    // On a 1280 x 1024 screen the frame fits twice enlarged: 1280 x 800, 112 rows from the top.
    constexpr int kScale = 2;
    constexpr int kFrameY = 112;
    const std::vector<std::unique_ptr<Surface>> expected = offscreenFrames(
        {"screenshot", "key Tab", "key End", "screenshot",
         // Replay positions are window pixels, at the scale.
         "click " + std::to_string(kTrackX * kScale) + " " + std::to_string(kTrackY * kScale),
         "screenshot"},
        kScale);
    ASSERT_FALSE(::testing::Test::HasFailure());

    Desktop desktop(ScreenSize{1280, 1024});
    XClient& x = desktop.x();
    WindowManager windowManager(desktop.display(), x, testFileName(".xfwm4.log"));
    ChildProcess& mixer = desktop.start({kMixer});
    const std::optional<XWindowId> id = desktop.waitForWindow(mixer, "slidrgb");
    ASSERT_TRUE(id) << mixer.errors();

    x.requestFullscreen(*id);
    ASSERT_TRUE(waitForSize(x, *id, 1280, 1024)) << "the window manager did not make it fullscreen";
    const ScreenRect screen{0, 0, 1280, 1024};
    EXPECT_TRUE(waitUntilScreenShows(x, screen, *expected[0], 0, kFrameY, "start"));

    x.focus(*id);
    x.typeKey("Tab", false, false);
    x.typeKey("End", false, false);
    EXPECT_TRUE(waitUntilScreenShows(x, screen, *expected[1], 0, kFrameY, "keys"));

    // A press and release on the margin reach nothing.
    x.movePointer(640, 40);
    x.pressLeftButton();
    x.releaseLeftButton();
    x.movePointer(kTrackX * kScale, kFrameY + kTrackY * kScale);
    x.pressLeftButton();
    x.releaseLeftButton();
    EXPECT_TRUE(waitUntilScreenShows(x, screen, *expected[2], 0, kFrameY, "clicked"));

    x.requestClose(*id);
    EXPECT_EQ(mixer.waitForExit(seconds(10)), 0) << mixer.errors();
}

struct FrameFitCase {
    const char* name;
    ScreenSize screen;
    // The scale the desktop's 192 dpi asks for is 2; it is what the frame allows.
    int scale;
};

void PrintTo(const FrameFitCase& fit, std::ostream* out) {
    *out << fit.name;
}

class FrameOnScreenTest : public ::testing::TestWithParam<FrameFitCase> {};

TEST_P(FrameOnScreenTest, TheWindowAndItsWindowManagerFrameLieWhollyOnTheScreen) {
    SKIP_WITHOUT_WINDOW_MANAGER();
    if (platformUnderTest() == "sdl") {
        GTEST_SKIP() << "the SDL backend does not read the desktop's scale";
    }
    const FrameFitCase& fit = GetParam();
    const std::vector<std::unique_ptr<Surface>> expected =
        offscreenFrames({"screenshot"}, fit.scale);
    ASSERT_FALSE(::testing::Test::HasFailure());

    Desktop desktop(fit.screen);
    XClient& x = desktop.x();
    x.setResources("Xft.dpi:\t192\n");
    WindowManager windowManager(desktop.display(), x, testFileName(".xfwm4.log"));
    ChildProcess& mixer = desktop.start({kMixer});
    const std::optional<XWindowId> id = desktop.waitForWindow(mixer, "slidrgb");
    ASSERT_TRUE(id) << mixer.errors();

    const std::vector<long> extents = x.numberProperty(*id, "_NET_FRAME_EXTENTS");
    ASSERT_EQ(extents.size(), 4u) << "xfwm4 set no _NET_FRAME_EXTENTS";
    const long left = extents[0];
    const long right = extents[1];
    const long top = extents[2];
    const long bottom = extents[3];
    EXPECT_GT(left + right + top + bottom, 0) << "xfwm4 draws a frame";
    ProgramWindow window(x, *id, fit.scale);
    const ScreenRect& client = window.placement();
    EXPECT_EQ(client.width, 640 * fit.scale);
    EXPECT_EQ(client.height, 400 * fit.scale);
    EXPECT_GE(client.x - left, 0);
    EXPECT_GE(client.y - top, 0);
    EXPECT_LE(client.x + client.width + right, fit.screen.width);
    EXPECT_LE(client.y + client.height + bottom, fit.screen.height);
    EXPECT_TRUE(window.waitUntilShows(*expected[0], "start"));

    x.requestClose(*id);
    EXPECT_EQ(mixer.waitForExit(seconds(10)), 0) << mixer.errors();
    EXPECT_EQ(mixer.errors(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrameOnScreenTest,
    ::testing::Values(
        // 1280 x 800 fills the width: with the borders it would not fit, so scale 1.
        FrameFitCase{"ScaleTwoDoesNotFitWithTheBorders", {1280, 1024}, 1},
        // 10 pixels more and the frame fits around the window at scale 2.
        FrameFitCase{"ScaleTwoFitsWithTheBorders", {1300, 1000}, 2}),
    [](const ::testing::TestParamInfo<FrameFitCase>& info) {
        return std::string(info.param.name);
    });

}  // namespace
}  // namespace tev::e2e
