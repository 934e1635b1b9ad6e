// Screens whose pixels are not 24-bit: TrueColor of 15, 16 and 30 bits shows the window as the
// offscreen backend renders it, up to the screen's precision (the X11 backend converts each
// frame into the screen's layout with pixman); an 8-bit PseudoColor screen, which no backend
// can draw on, is one line and status 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "desktop.hpp"
#include "support/golden.hpp"

namespace tev::e2e {
namespace {

using std::chrono::seconds;

// The mixer's first frame from the offscreen backend.
std::unique_ptr<Surface> offscreenStartFrame() {
    const std::string base = testFileName("");
    {
        std::ofstream replay(base + ".replay");
        replay << "screenshot " << base << ".start.offscreen.png\n";
    }
    ChildProcess offscreen({kMixer, "--platform", "offscreen", "--replay", base + ".replay"},
                           programEnvironment());
    EXPECT_EQ(offscreen.waitForExit(seconds(30)), 0) << offscreen.errors();
    return testing::loadPng(base + ".start.offscreen.png");
}

// A channel of 8 bits as a screen with `bits` for it shows it: its top bits kept, and read
// back as the largest value to 255.
std::uint32_t atPrecision(std::uint32_t value, int bits) {
    const std::uint32_t largest = (1u << bits) - 1;
    const std::uint32_t kept =
        bits >= 8 ? value << (bits - 8) | value >> (16 - bits) : value >> (8 - bits);
    return (kept * 255 + largest / 2) / largest;
}

// `frame` as a screen with the given bits a channel shows it, on `pixels`.
std::unique_ptr<Surface> atPrecision(const Surface& frame, int red, int green, int blue,
                                     std::vector<std::uint32_t>& pixels) {
    pixels.clear();
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            const std::uint32_t pixel = frame.pixel(x, y);
            pixels.push_back(atPrecision(pixel >> 16 & 0xFF, red) << 16 |
                             atPrecision(pixel >> 8 & 0xFF, green) << 8 |
                             atPrecision(pixel & 0xFF, blue));
        }
    }
    return std::make_unique<Surface>(pixels.data(), frame.width(), frame.height(),
                                     frame.width() * 4);
}

struct DepthCase {
    const char* name;
    int depth;
    int red, green, blue;
    // SDL 2.26 has no window surface for some layouts, and says so in its one line.
    bool sdlShowsIt;
};

void PrintTo(const DepthCase& depth, std::ostream* out) {
    *out << depth.name;
}

class ScreenDepthTest : public ::testing::TestWithParam<DepthCase> {};

TEST_P(ScreenDepthTest, ShowsTheOffscreenFrameAtTheScreensPrecision) {
    const DepthCase& depth = GetParam();
    if (platformUnderTest() == "sdl" && !depth.sdlShowsIt) {
        GTEST_SKIP() << "SDL has no window surface on this screen";
    }
    const std::unique_ptr<Surface> offscreen = offscreenStartFrame();
    ASSERT_NE(offscreen, nullptr);
    std::vector<std::uint32_t> pixels;
    const std::unique_ptr<Surface> expected =
        atPrecision(*offscreen, depth.red, depth.green, depth.blue, pixels);
    for (const char* transport : {"TEV_X11_NO_SHM=0", "TEV_X11_NO_SHM=1"}) {
        SCOPED_TRACE(transport);
        Desktop desktop(ScreenSize{1024, 768, depth.depth});
        ChildProcess& mixer = desktop.start({kMixer}, {transport});
        const std::optional<XWindowId> id = desktop.waitForWindow(mixer, "slidrgb");
        ASSERT_TRUE(id) << mixer.errors();
        ProgramWindow window(desktop.x(), *id, 1);
        EXPECT_TRUE(window.waitUntilShows(*expected, std::string("start-") + depth.name));
        desktop.x().requestClose(*id);
        EXPECT_EQ(mixer.waitForExit(seconds(10)), 0) << mixer.errors();
        EXPECT_EQ(mixer.errors(), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, ScreenDepthTest,
                         ::testing::Values(DepthCase{"Depth16", 16, 5, 6, 5, true},
                                           DepthCase{"Depth15", 15, 5, 5, 5, true},
                                           DepthCase{"Depth30", 30, 10, 10, 10, false}),
                         [](const ::testing::TestParamInfo<DepthCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(ScreenDepth, AnEightBitScreenIsOneLineAndStatusTwo) {
    Desktop desktop(ScreenSize{1024, 768, 8});
    ChildProcess& mixer = desktop.start({kMixer});
    EXPECT_EQ(mixer.waitForExit(seconds(20)), 2) << mixer.errors();
    EXPECT_EQ(std::count(mixer.errors().begin(), mixer.errors().end(), '\n'), 1) << mixer.errors();
    if (platformUnderTest() == "x11") {
        EXPECT_NE(mixer.errors().find("8-bit PseudoColor"), std::string::npos) << mixer.errors();
    }
}

}  // namespace
}  // namespace tev::e2e
