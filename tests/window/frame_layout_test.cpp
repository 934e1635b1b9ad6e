// The frame in a window of whatever size the desktop imposes: its scale and place, the margin
// around it, and which window pixels show it.
#include "frame_layout.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace tev {
namespace {

// The scale is the largest whole factor at which 640·s by 400·s fits the window, kept within 1..8,
// and the frame is centred in what remains: for 1920x1080 the height allows 2, giving 1280x800 at
// ((1920 − 1280) / 2, (1080 − 800) / 2) = (320, 140).
TEST(LayoutFrame, TakesTheLargestWholeScaleThatFitsCentredOnTheMargin) {
    struct Case {
        const char* name;
        int windowWidth;
        int windowHeight;
        int scale;
        int x;
        int y;
        std::size_t bands;
    };
    const Case cases[] = {
        {"exactly the frame", 640, 400, 1, 0, 0, 0},
        {"exactly twice the frame", 1280, 800, 2, 0, 0, 0},
        {"fullscreen 1280x1024: bands above and below", 1280, 1024, 2, 0, 112, 2},
        {"a kiosk's 1000x700: all four sides", 1000, 700, 1, 180, 150, 4},
        {"1920x1080: the height decides", 1920, 1080, 2, 320, 140, 4},
        {"one pixel short of scale 2", 1279, 800, 1, 319, 200, 4},
        {"smaller than the frame: from the top-left corner", 600, 300, 1, 0, 0, 0},
        {"narrower only: centred in height", 600, 500, 1, 0, 50, 2},
        {"never beyond 8 times", 20000, 20000, 8, 7440, 8400, 4},
        {"no size at all is 1x1", 0, -5, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const FrameLayout layout = layoutFrame(640, 400, c.windowWidth, c.windowHeight);
        EXPECT_EQ(layout.scale, c.scale) << c.name;
        EXPECT_EQ(layout.x, c.x) << c.name;
        EXPECT_EQ(layout.y, c.y) << c.name;
        const std::vector<ScreenArea> bands = layout.margins();
        EXPECT_EQ(bands.size(), c.bands) << c.name;

        // The bands and the frame's visible part cover the window once: every pixel is
        // painted, none twice.
        long long covered = 0;
        for (const ScreenArea& band : bands) {
            EXPECT_GE(band.x, 0) << c.name;
            EXPECT_GE(band.y, 0) << c.name;
            EXPECT_LE(band.x + band.width, layout.windowWidth) << c.name;
            EXPECT_LE(band.y + band.height, layout.windowHeight) << c.name;
            covered += static_cast<long long>(band.width) * band.height;
        }
        // Where the window is smaller than the frame, only the part up to the window edge counts:
        // a 600x300 window is covered by a 600x300 part of the frame and needs no bands.
        const long long frameWidth =
            std::min(640LL * layout.scale, 1LL * layout.windowWidth - layout.x);
        const long long frameHeight =
            std::min(400LL * layout.scale, 1LL * layout.windowHeight - layout.y);
        covered += frameWidth * frameHeight;
        // Measured against the layout's own window size, not the case's, as 0 x -5 becomes 1 x 1.
        EXPECT_EQ(covered, 1LL * layout.windowWidth * layout.windowHeight) << c.name;
    }
}

TEST(LayoutFrame, ContainsExactlyTheFramesPixels) {
    const FrameLayout layout = layoutFrame(640, 400, 1000, 700);
    struct Case {
        int x;
        int y;
        bool inside;
    };
    // At scale 1 in 1000x700 the frame spans (180, 150) to (819, 549); each point one step past an
    // edge, a negative point and one at the int maximum lie outside.
    const Case cases[] = {
        {180, 150, true},  {819, 549, true},  {179, 150, false}, {180, 149, false},
        {820, 300, false}, {500, 550, false}, {-1, -1, false},   {2147483647, 2147483647, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(layout.contains(c.x, c.y), c.inside) << c.x << ", " << c.y;
    }
    // exact gives the layout of a window exactly the frame times the scale, so it matches
    // layoutFrame at 1280x800 with no margin.
    const FrameLayout exact = FrameLayout::exact(640, 400, 2);
    EXPECT_EQ(exact, layoutFrame(640, 400, 1280, 800));
    EXPECT_TRUE(exact.margins().empty());
}

}  // namespace
}  // namespace tev
