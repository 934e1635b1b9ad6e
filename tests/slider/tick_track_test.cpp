#include "tick_track.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace tev {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
const double kNotANumber = std::nan("");

// The ticks lie length / (ticks - 1) apart from the margin, in real arithmetic; a slider no
// longer than its margins has all its ticks on one point, or running backwards.
TEST(TickTrackTest, LaysTheTicksOutEvenlyFromTheMargin) {
    const double ninth = 80.0 / 9;
    struct Case {
        const char* name;
        double extent;
        int ticks;
        double length;
        std::vector<double> positions;
    };
    const Case cases[] = {
        {"the mixer's 100 pixels, 10 ticks",
         100,
         10,
         80,
         {10, 10 + ninth, 10 + 2 * ninth, 10 + 3 * ninth, 10 + 4 * ninth, 10 + 5 * ninth,
          10 + 6 * ninth, 10 + 7 * ninth, 10 + 8 * ninth, 90}},
        {"200 pixels, 5 ticks", 200, 5, 180, {10, 55, 100, 145, 190}},
        {"two ticks at the ends", 100, 2, 80, {10, 90}},
        {"no length", 20, 4, 0, {10, 10, 10, 10}},
        {"shorter than the margins", 10, 3, -10, {10, 5, 0}},
        {"a fractional extent", 30.5, 2, 10.5, {10, 20.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TickTrack track = TickTrack::forExtent(c.extent, c.ticks);
        EXPECT_EQ(track.length(), c.length);
        EXPECT_EQ(track.ticks(), c.ticks);
        const std::vector<double> positions = track.positions();
        ASSERT_EQ(positions.size(), c.positions.size());
        for (std::size_t i = 0; i < positions.size(); ++i) {
            EXPECT_NEAR(positions[i], c.positions[i], 1e-9) << "tick " << i + 1;
            EXPECT_EQ(track.position(static_cast<int>(i) + 1), positions[i]) << "tick " << i + 1;
        }
    }
}

// The largest track keeps its last tick exactly on the end, however many steps lead there.
TEST(TickTrackTest, TheLastOfManyTicksLiesOnTheEnd) {
    const TickTrack track(1000, 10000);
    EXPECT_EQ(track.position(1), 10);
    EXPECT_EQ(track.position(10000), 1010);
    EXPECT_EQ(track.positions().back(), 1010);
}

TEST(TickTrackTest, FewerThanTwoTicksAreRefused) {
    for (int ticks : {1, 0, -1, INT_MIN}) {
        EXPECT_THROW(TickTrack(80, ticks), std::invalid_argument) << ticks << " ticks";
    }
}

// A position selects the tick of its cell (length / ticks wide), not the nearest mark; a
// position on a cell boundary lies in the next cell even where the cell width is no exact
// binary fraction; before the track is tick 1, at or past its end the last tick.
TEST(TickTrackTest, APositionSelectsTheTickOfItsCell) {
    struct Case {
        double length;
        int ticks;
        double along;
        int tick;
    };
    const Case cases[] = {
        {80, 10, 10, 1},
        {80, 10, 17.999, 1},
        {80, 10, 18, 2},
        {80, 10, 25, 2},  // mark 3 at 27.8 is nearer; cell 2 holds it
        {80, 10, 26, 3},
        {80, 10, 81.99, 9},
        {80, 10, 82, 10},
        {80, 10, 90, 10},
        {80, 10, 91, 10},
        {80, 10, 9.99, 1},
        {80, 10, -3000, 1},
        {80, 10, 3000, 10},
        {18, 14, 19, 8},                  // cells 18 / 14 wide: on boundary 7
        {18, 14, 18.999, 7},              // just short of it
        {80, 7, 10 + 5 * (80.0 / 7), 6},  // cells 80 / 7 wide: on boundary 5
        {101, 3, 10 + 101.0 / 3, 2},      // a boundary that is not a whole pixel
        {0, 10, 10, 1},                   // no length: 0 / 0
        {0, 10, 9, 1},                    // -inf
        {0, 10, 11, 10},                  // +inf
        {80, 10, kNotANumber, 1},         // not a number
        {80, 10, kInfinity, 10},
        {80, 10, -kInfinity, 1},
        {-10, 3, 5, 2},  // a slider shorter than its margins: cells counted from 10 down
        {-10, 3, 11, 1},
        {1000, 10000, 1010, 10000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TickTrack(c.length, c.ticks).tickAt(c.along), c.tick)
            << "length " << c.length << ", " << c.ticks << " ticks, at " << c.along;
    }
}

TEST(TickTrackTest, StepsStayOnTheTrack) {
    const TickTrack track(80, 10);
    struct Case {
        int tick;
        bool held;
        int clamped;
    };
    for (const Case& c : {Case{1, true, 1}, Case{10, true, 10}, Case{0, false, 1},
                          Case{11, false, 10}, Case{INT_MIN, false, 1}, Case{INT_MAX, false, 10}}) {
        EXPECT_EQ(track.holds(c.tick), c.held) << c.tick;
        EXPECT_EQ(track.clamp(c.tick), c.clamped) << c.tick;
    }
    // A tick outside the track is placed at the nearest end.
    EXPECT_EQ(track.position(0), 10);
    EXPECT_EQ(track.position(11), 90);
}

// A page is a fifth of the ticks, at least one.
TEST(TickTrackTest, APageIsAFifthOfTheTrack) {
    struct Case {
        int ticks;
        int page;
    };
    for (const Case& c :
         {Case{2, 1}, Case{9, 1}, Case{10, 2}, Case{14, 2}, Case{15, 3}, Case{10000, 2000}}) {
        EXPECT_EQ(TickTrack(80, c.ticks).page(), c.page) << c.ticks << " ticks";
    }
}

// A turn of the wheel of any size, also beyond int or not a number, is a whole step no longer
// than the track.
TEST(TickTrackTest, AWheelTurnOfAnySizeIsABoundedStep) {
    const TickTrack track(80, 10);
    struct Case {
        double notches;
        int step;
    };
    const Case cases[] = {
        {0, 0},           {1, 1},         {-1, -1},    {0.4, 0},        {0.5, 1},
        {-0.5, -1},       {9, 9},         {10, 10},    {11, 10},        {-11, -10},
        {INT_MAX, 10},    {INT_MIN, -10}, {1e300, 10}, {kInfinity, 10}, {-kInfinity, -10},
        {kNotANumber, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(track.wheelStep(c.notches), c.step) << c.notches << " notches";
    }
}

// A knob centred on a tick starts half its length before it.
TEST(TickTrackTest, AKnobIsCentredOnItsTick) {
    const TickTrack track = TickTrack::forExtent(200, 5);
    struct Case {
        int tick;
        double knob;
        double start;
    };
    for (const Case& c : {Case{1, 16, 2}, Case{3, 16, 92}, Case{5, 16, 182}, Case{2, 7, 51.5}}) {
        EXPECT_EQ(track.knobStart(c.tick, c.knob), c.start) << "tick " << c.tick;
    }
}

}  // namespace
}  // namespace tev
