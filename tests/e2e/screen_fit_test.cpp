// The window's size and place on screens of every kind: the desktop's own scale (the Xft.dpi
// resource, GDK_SCALE), a --scale that does not fit the screen or the work area left free by
// panels, and a plain 96 dpi screen. The window must open wholly in the work area, show
// exactly the offscreen frame at the scale it chose, and say so in one line when it had to
// make an explicit --scale smaller.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "desktop.hpp"
#include "support/golden.hpp"

namespace tev::e2e {
namespace {

using std::chrono::seconds;

struct ScreenFitCase {
    const char* name;
    ScreenSize screen;
    std::optional<ScreenRect> workArea;
    std::string resources;
    std::vector<std::string> environment;
    std::vector<std::string> arguments;
    int scale;
    int x;
    int y;
    bool saysItMadeTheScaleSmaller;
    // The SDL backend takes no scale from the desktop: some cases are the X11 backend's only.
    bool desktopScale = false;
};

void PrintTo(const ScreenFitCase& fit, std::ostream* out) {
    *out << fit.name;
}

const ScreenFitCase kCases[] = {
    {"PlainScreen", {}, {}, "", {}, {}, 1, 640, 400, false},
    {"ScaleTwoOnA1024x768Screen", {1024, 768}, {}, "", {}, {"--scale", "2"}, 1, 192, 184, true},
    {"ScaleTwoBelowAPanel",
     {},
     ScreenRect{0, 300, 1920, 700},
     "",
     {},
     {"--scale", "2"},
     1,
     640,
     450,
     true},
    {"DesktopAt96Dpi", {}, {}, "Xft.dpi:\t96\n", {}, {}, 1, 640, 400, false, true},
    {"DesktopAt192Dpi",
     {},
     {},
     "Xft.antialias:\t1\nXft.dpi:\t192\n",
     {},
     {},
     2,
     320,
     200,
     false,
     true},
    {"GdkScaleBeforeTheDpi",
     {},
     {},
     "Xft.dpi:\t96\n",
     {"GDK_SCALE=2"},
     {},
     2,
     320,
     200,
     false,
     true},
    {"ExplicitScaleBeforeTheDesktops",
     {},
     {},
     "Xft.dpi:\t192\n",
     {},
     {"--scale", "1"},
     1,
     640,
     400,
     false,
     true},
    // A desktop scale that does not fit is made smaller without a word: nobody asked for it.
    {"DesktopAt192DpiOnA1024x768Screen",
     {1024, 768},
     {},
     "Xft.dpi:\t192\n",
     {},
     {},
     1,
     192,
     184,
     false,
     true},
    // A work area whose figures wrap around in 32-bit arithmetic (x + width is negative there):
    // any client may set it; the window still opens centred on the screen.
    {"HostileWorkAreaThatWrapsAround",
     {1024, 768},
     ScreenRect{2147483000, 0, 2147483000, 768},
     "",
     {},
     {},
     1,
     192,
     184,
     false},
};

// The mixer's first frame from the offscreen backend, at `scale`.
std::unique_ptr<Surface> offscreenStartFrame(int scale) {
    const std::string base = testFileName("");
    {
        std::ofstream replay(base + ".replay");
        replay << "screenshot " << base << ".start.offscreen.png\n";
    }
    ChildProcess offscreen({kMixer, "--platform", "offscreen", "--scale", std::to_string(scale),
                            "--replay", base + ".replay"},
                           programEnvironment());
    EXPECT_EQ(offscreen.waitForExit(seconds(30)), 0) << offscreen.errors();
    return testing::loadPng(base + ".start.offscreen.png");
}

class ScreenFitTest : public ::testing::TestWithParam<ScreenFitCase> {};

TEST_P(ScreenFitTest, OpensWhollyInTheWorkAreaAtTheScaleThatFits) {
    const ScreenFitCase& fit = GetParam();
    if (fit.desktopScale && platformUnderTest() == "sdl") {
        GTEST_SKIP() << "the SDL backend does not read the desktop's scale";
    }
    const std::unique_ptr<Surface> expected = offscreenStartFrame(fit.scale);
    ASSERT_FALSE(::testing::Test::HasFailure());

    Desktop desktop(fit.screen);
    if (!fit.resources.empty()) {
        desktop.x().setResources(fit.resources);
    }
    if (fit.workArea) {
        desktop.x().setWorkArea(*fit.workArea);
    }
    std::vector<std::string> command{kMixer};
    command.insert(command.end(), fit.arguments.begin(), fit.arguments.end());
    ChildProcess& mixer = desktop.start(command, fit.environment);
    const std::optional<XWindowId> id = desktop.waitForWindow(mixer, "slidrgb");
    ASSERT_TRUE(id) << mixer.errors();
    ProgramWindow window(desktop.x(), *id, fit.scale);

    EXPECT_TRUE(window.waitUntilShows(*expected, "start"));
    EXPECT_EQ(window.placement().x, fit.x);
    EXPECT_EQ(window.placement().y, fit.y);

    desktop.x().requestClose(*id);
    EXPECT_EQ(mixer.waitForExit(seconds(10)), 0) << mixer.errors();
    if (fit.saysItMadeTheScaleSmaller) {
        EXPECT_NE(mixer.errors().find("does not fit"), std::string::npos) << mixer.errors();
        EXPECT_EQ(std::count(mixer.errors().begin(), mixer.errors().end(), '\n'), 1)
            << mixer.errors();
    } else {
        EXPECT_EQ(mixer.errors(), "");
    }
}

// A screen smaller than the window even at scale 1: the window keeps its top-left corner (and
// with it the title bar) on the screen, and one line says that part of it lies off the screen.
TEST(ScreenFit, AScreenSmallerThanTheWindowGetsItsCornerAndANote) {
    Desktop desktop(ScreenSize{320, 200});
    ChildProcess& mixer = desktop.start({kMixer});
    const std::optional<XWindowId> id = desktop.waitForWindow(mixer, "slidrgb");
    ASSERT_TRUE(id) << mixer.errors();
    ProgramWindow window(desktop.x(), *id, 1);
    EXPECT_EQ(window.placement().x, 0);
    EXPECT_EQ(window.placement().y, 0);
    EXPECT_EQ(window.placement().width, 640);
    desktop.x().requestClose(*id);
    EXPECT_EQ(mixer.waitForExit(seconds(10)), 0) << mixer.errors();
    EXPECT_NE(mixer.errors().find("smaller than the window"), std::string::npos) << mixer.errors();
    EXPECT_EQ(std::count(mixer.errors().begin(), mixer.errors().end(), '\n'), 1) << mixer.errors();
}

// DISPLAY names the second screen of a server with two: the window opens there, centred in
// that screen and showing the start frame, and nothing opens on the first.
TEST(ScreenFit, OpensOnTheScreenThatDisplayNames) {
    const std::unique_ptr<Surface> expected = offscreenStartFrame(1);
    ASSERT_NE(expected, nullptr);
    XvfbServer server(1024, 768, testFileName(".xvfb.log"), {"-screen", "1", "800x600x24"});
    ChildProcess mixer(onPlatformUnderTest({kMixer}),
                       programEnvironment({"DISPLAY=" + server.display() + ".1"}));
    XClient second(server.display() + ".1");
    XClient first(server.display() + ".0");
    std::optional<XWindowId> id;
    const auto deadline = std::chrono::steady_clock::now() + seconds(20);
    while (!(id = second.findWindow("slidrgb")) && !first.findWindow("slidrgb") &&
           mixer.running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(id) << "not on the second screen; on the first: "
                    << first.findWindow("slidrgb").has_value() << "; " << mixer.errors();
    EXPECT_FALSE(first.findWindow("slidrgb"));
    ProgramWindow window(second, *id, 1);
    EXPECT_EQ(window.placement().x, 80);
    EXPECT_EQ(window.placement().y, 100);
    EXPECT_TRUE(window.waitUntilShows(*expected, "second-screen"));
    second.requestClose(*id);
    EXPECT_EQ(mixer.waitForExit(seconds(10)), 0) << mixer.errors();
}

INSTANTIATE_TEST_SUITE_P(Cases, ScreenFitTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ScreenFitCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tev::e2e
