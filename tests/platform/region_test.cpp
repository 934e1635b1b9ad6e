// A region keeps one rectangle inside itself and pixman's storage for more; copies and moves
// must keep every rectangle, leave the source usable, and read back the same rectangles.
#include "tev/region.hpp"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace tev {
namespace {

std::vector<DeviceRect> rectsOf(const Region& region) {
    const RegionRects rects = region.rects();
    return {rects.begin(), rects.end()};
}

// An L of three rectangles, which pixman stores outside the object.
Region lShape() {
    Region r(DeviceRect{0, 0, 10, 10});
    r.unite(DeviceRect{0, 10, 4, 6});
    r.unite(DeviceRect{20, 0, 5, 5});
    return r;
}

TEST(RegionTest, CopiesAndMovesKeepEveryRectangle) {
    struct Case {
        const char* name;
        Region region;
    };
    const Case cases[] = {
        {"empty", Region()},
        {"one rectangle", Region(DeviceRect{3, 4, 5, 6})},
        {"several rectangles", lShape()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<DeviceRect> expected = rectsOf(c.region);

        Region copy(c.region);
        EXPECT_EQ(rectsOf(copy), expected);
        EXPECT_TRUE(copy == c.region);

        // Assigned over a region that holds storage of its own, and over one that does not.
        Region overSeveral = lShape();
        overSeveral = c.region;
        EXPECT_EQ(rectsOf(overSeveral), expected);
        Region overOne(DeviceRect{100, 100, 1, 1});
        overOne = c.region;
        EXPECT_EQ(rectsOf(overOne), expected);

        Region moved(std::move(copy));
        EXPECT_EQ(rectsOf(moved), expected);
        EXPECT_TRUE(copy.isEmpty()) << "the region moved from is left empty";
        copy.unite(DeviceRect{1, 1, 2, 2});
        EXPECT_EQ(copy.area(), 4) << "and usable";

        Region target = lShape();
        target = std::move(moved);
        EXPECT_EQ(rectsOf(target), expected);
        Region& self = target;
        target = self;
        EXPECT_EQ(rectsOf(target), expected) << "assigned to itself";
    }
}

TEST(RegionTest, CoversOnlyRectanglesWhollyInside) {
    const Region l = lShape();
    EXPECT_TRUE(l.covers({0, 0, 10, 10}));
    EXPECT_TRUE(l.covers({1, 9, 2, 5})) << "across two of its rectangles";
    EXPECT_FALSE(l.covers({0, 0, 11, 10})) << "one column beyond";
    EXPECT_FALSE(l.covers({5, 12, 2, 2})) << "in the L's notch";
    EXPECT_TRUE(l.covers({50, 50, 0, 0})) << "an empty rectangle";
    EXPECT_FALSE(Region().covers({0, 0, 1, 1}));
    EXPECT_EQ(l.rects().size(), rectsOf(l).size());
    EXPECT_EQ(l.rects()[0], (DeviceRect{0, 0, 10, 5})) << "pixman cuts a region into bands";
}

}  // namespace
}  // namespace tev
