#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tev/surface.hpp"

namespace tev {
namespace {

constexpr int kSide = 64;

// The clips of the recorded lines: the whole surface, the surface with a hole near its
// middle, and two rectangles apart.
Region clipNumbered(int number) {
    const DeviceRect whole{0, 0, kSide, kSide};
    Region clip(whole);
    if (number == 1) {
        clip.subtract(DeviceRect{25, 25, 10, 10});
    } else if (number == 2) {
        clip = Region(DeviceRect{0, 0, 32, 64});
        clip.unite(DeviceRect{40, 20, 10, 10});
    }
    return clip;
}

// The covered pixels of a surface as "row:first-last" spans, row by row.
std::string coveredSpans(const Surface& surface) {
    std::ostringstream spans;
    for (int y = 0; y < surface.height(); ++y) {
        for (int x = 0; x < surface.width();) {
            if (surface.pixel(x, y) == 0) {
                ++x;
                continue;
            }
            const int first = x;
            while (x < surface.width() && surface.pixel(x, y) != 0) {
                ++x;
            }
            spans << ' ' << y << ':' << first << '-' << (x - 1);
        }
    }
    return spans.str();
}

// Every slanting line of the table covers exactly the pixels the earlier drawing covered:
// all directions up to ten pixels each way, long lines, lines reaching beyond the surface, and
// lines under clips with holes.
TEST(SlantingLineTest, CoversThePixelsOfTheRecordedTable) {
    std::ifstream table(TEV_SLANTING_LINES);
    ASSERT_TRUE(table.is_open()) << TEV_SLANTING_LINES;
    int lines = 0;
    for (std::string entry; std::getline(table, entry);) {
        if (entry.empty() || entry[0] == '#') {
            continue;
        }
        std::istringstream fields(entry);
        int xa, ya, xb, yb, clip;
        fields >> xa >> ya >> xb >> yb >> clip;
        std::string expected;
        std::getline(fields, expected);
        Surface surface(kSide, kSide);
        surface.drawLine(xa, ya, xb, yb, {255, 255, 255}, clipNumbered(clip));
        EXPECT_EQ(coveredSpans(surface), expected) << "line from (" << xa << ", " << ya << ") to ("
                                                   << xb << ", " << yb << "), clip " << clip;
        ++lines;
    }
    // The table was read, not skipped.
    EXPECT_GT(lines, 0);
}

}  // namespace
}  // namespace tev
