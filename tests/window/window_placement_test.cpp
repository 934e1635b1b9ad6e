// The window's scale and place on the screen, without a display: the desktop's dpi setting
// read from the resource database, the environment's factors, and the fit into the work
// area.
#include "window_placement.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace tev {
namespace {

// Each resource text is parsed as a whole database. A line counts only when its name is exactly
// Xft.dpi, and spaces around the figure are allowed. A figure that is not a positive number gives
// no dpi at all.
TEST(XftDpi, IsReadFromTheResourceDatabase) {
    struct Case {
        const char* resources;
        // Unset where the database yields no usable dpi.
        std::optional<double> dpi;
    };
    const Case cases[] = {
        {"Xft.dpi:\t192\n", 192.0},
        {"Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 144.0},
        // The last one wins, as in any resource file; no newline at the end.
        {"Xft.dpi:\t96\nXft.dpi:\t120", 120.0},
        {"Xft.dpi:  168.5  \n", 168.5},
        {"", std::nullopt},
        {"Xft.dpi:\tlarge\n", std::nullopt},
        {"Xft.dpi:\t-96\n", std::nullopt},
        // Another program's resource of the same last name is not the desktop's.
        {"xterm*Xft.dpi:\t300\n", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(xftDpiFromResources(c.resources), c.dpi) << c.resources;
    }
    // 1e999 is beyond any double, yet the reading must still be a value above 1e300. value_or(0)
    // makes an unset answer fail this check instead of passing it.
    EXPECT_GT(xftDpiFromResources("Xft.dpi:\t1e999\n").value_or(0), 1e300);
}

// Per the cases, the dpi counts in steps of 96, rounded to the nearest with ties going down: 168 /
// 96 = 1.75 gives 2, and 144 / 96 = 1.5 gives 1. Every result, from either environment variable or
// the dpi, is clamped to 1 through 8, including figures too large for any int or double.
TEST(DesktopScale, TakesTheEnvironmentFirstThenTheDpiInWholeSteps) {
    struct Case {
        const char* name;
        // Aggregate order is the dpi, then the GDK_SCALE text, then the QT_SCALE_FACTOR text; {}
        // leaves one of them unset.
        DesktopScaleSettings settings;
        int scale;
    };
    const Case cases[] = {
        {"nothing set", {}, 1},
        {"96 dpi", {96.0, {}, {}}, 1},
        {"120 dpi", {120.0, {}, {}}, 1},
        {"144 dpi, a half step, rounds down", {144.0, {}, {}}, 1},
        {"168 dpi", {168.0, {}, {}}, 2},
        {"192 dpi", {192.0, {}, {}}, 2},
        {"288 dpi", {288.0, {}, {}}, 3},
        {"72 dpi never below 1", {72.0, {}, {}}, 1},
        {"GDK_SCALE before the dpi", {96.0, "2", {}}, 2},
        {"GDK_SCALE not a whole number is ignored", {192.0, "1.5", {}}, 2},
        {"QT_SCALE_FACTOR", {{}, {}, "2.0"}, 2},
        {"QT_SCALE_FACTOR after GDK_SCALE", {{}, "3", "2"}, 3},
        {"no more than 8", {{}, "12", {}}, 8},
        // Figures from outside, far out of range: never a wrapped number, never below 1.
        {"GDK_SCALE beyond any whole number", {{}, "99999999999999999999999", {}}, 8},
        {"GDK_SCALE negative is ignored", {192.0, "-2", {}}, 2},
        {"GDK_SCALE most negative is ignored", {{}, "-2147483648", {}}, 1},
        {"QT_SCALE_FACTOR beyond any number", {{}, {}, "1e400"}, 8},
        {"QT_SCALE_FACTOR too small for any number", {{}, {}, "1e-400"}, 1},
        {"QT_SCALE_FACTOR negative is ignored", {{}, {}, "-3"}, 1},
        {"QT_SCALE_FACTOR not a number is ignored", {{}, {}, "nan"}, 1},
        {"QT_SCALE_FACTOR infinite is ignored", {{}, {}, "inf"}, 1},
        {"a huge dpi", {1e300, {}, {}}, 8},
        {"the largest dpi", {1.7976931348623157e308, {}, {}}, 8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(desktopScale(c.settings), c.scale) << c.name;
    }
}

// The window is 640 by 400 at scale 1 and grows by whole multiples. The scale is the largest, up
// to the requested one or else the desktop's, at which the window fits, and the area is centred.
// Example: scale 3 on 1920x1080 is 1920x1200, which is too tall, so scale 2 gives 1280x800 at
// ((1920 - 1280) / 2, (1080 - 800) / 2) = (320, 140).
TEST(PlaceWindow, FitsTheWorkAreaAndSaysSoOnlyForAnExplicitScale) {
    struct Case {
        const char* name;
        std::optional<int> requested;
        int desktop;
        ScreenArea workArea;
        ScreenArea expected;
        bool note;
    };
    // A note is expected only where an explicit scale was lowered, or where even scale 1 overflows
    // the work area; a lowered desktop scale is silent. In the largest case, (2147483647 - 640) /
    // 2 rounds down to 1073741503. A desktop scale of 2147483647 must come out as 3, the largest
    // that fits 1920x1200, and not as a product that wrapped.
    const Case cases[] = {
        {"scale 1 centred", std::nullopt, 1, {0, 0, 1920, 1200}, {640, 400, 640, 400}, false},
        {"scale 2 fits", 2, 1, {0, 0, 1920, 1200}, {320, 200, 1280, 800}, false},
        {"scale 2 on 1024x768", 2, 1, {0, 0, 1024, 768}, {192, 184, 640, 400}, true},
        {"scale 3 on 1920x1080 becomes 2", 3, 1, {0, 0, 1920, 1080}, {320, 140, 1280, 800}, true},
        {"exactly the work area", 2, 1, {0, 0, 1280, 800}, {0, 0, 1280, 800}, false},
        {"centred in the work area, not the screen",
         std::nullopt,
         1,
         {100, 50, 1000, 600},
         {280, 150, 640, 400},
         false},
        {"desktop scale clamped without a word",
         std::nullopt,
         3,
         {0, 0, 1024, 768},
         {192, 184, 640, 400},
         false},
        {"explicit scale beats the desktop's",
         1,
         2,
         {0, 0, 1920, 1200},
         {640, 400, 640, 400},
         false},
        {"a screen smaller than the window keeps its corner on it, and says so",
         std::nullopt,
         1,
         {10, 20, 600, 300},
         {10, 20, 640, 400},
         true},
        {"a 320x200 screen", 2, 1, {0, 0, 320, 200}, {0, 0, 640, 400}, true},
        {"a work area as large as numbers go",
         std::nullopt,
         1,
         {0, 0, 2147483647, 2147483647},
         {1073741503, 1073741623, 640, 400},
         false},
        {"a scale from outside beyond any screen",
         std::nullopt,
         2147483647,
         {0, 0, 1920, 1200},
         {0, 0, 1920, 1200},
         false},
    };
    for (const Case& c : cases) {
        const WindowPlacement placement = placeWindow(640, 400, c.requested, c.desktop, c.workArea);
        EXPECT_EQ(placement.area, c.expected) << c.name;
        // The scale is read back as width / 640, so each expected area's width is 640 times the
        // scale it implies.
        EXPECT_EQ(placement.scale, c.expected.width / 640) << c.name;
        // Any non-empty note counts as a note; its text is only printed when a check fails.
        EXPECT_EQ(!placement.note.empty(), c.note) << c.name << ": " << placement.note;
    }
}

// The window manager's frame (title bar, borders) counts: the scale is the largest at which
// window and frame fit, and the frame, not only the window, is centred in the work area.
TEST(PlaceWindow, CountsTheWindowManagersFrame) {
    // area is the window's own rectangle and outer the rectangle with the frame; both are checked.
    struct Case {
        const char* name;
        std::optional<int> requested;
        int desktop;
        ScreenArea workArea;
        // Judging from the cases, the sides are left, right, top and bottom. The outer box is 10
        // wider and 34 taller than the window, and starts 5 to the left of it and 29 above it.
        FrameExtents frame;
        ScreenArea area;
        ScreenArea outer;
        bool note;
    };
    // xfwm4's default theme: 5-pixel borders and a 29-pixel title bar.
    constexpr FrameExtents kBordered{5, 5, 29, 5};
    // Worked case: with kBordered, scale 2 needs 1290 by 834 outside, which is 10 too wide for
    // 1280. Scale 1 then gives an outer 650 by 434 centred at ((1280 - 650) / 2, (1024 - 434) / 2)
    // = (315, 295), with the window at (320, 324).
    const Case cases[] = {
        {"no frame",
         std::nullopt,
         2,
         {0, 0, 1280, 1024},
         {},
         {0, 112, 1280, 800},
         {0, 112, 1280, 800},
         false},
        {"scale 2 fills the width: with the borders scale 1",
         std::nullopt,
         2,
         {0, 0, 1280, 1024},
         kBordered,
         {320, 324, 640, 400},
         {315, 295, 650, 434},
         false},
        {"10 pixels more and scale 2 fits",
         std::nullopt,
         2,
         {0, 0, 1300, 1000},
         kBordered,
         {10, 112, 1280, 800},
         {5, 83, 1290, 834},
         false},
        {"an explicit scale that only fits without the frame says so",
         2,
         1,
         {0, 0, 1280, 1024},
         kBordered,
         {320, 324, 640, 400},
         {315, 295, 650, 434},
         true},
        {"in the work area's own place",
         std::nullopt,
         1,
         {100, 50, 1000, 600},
         kBordered,
         {280, 162, 640, 400},
         {275, 133, 650, 434},
         false},
        {"a frame larger than the work area is ignored",
         std::nullopt,
         1,
         {0, 0, 1920, 1200},
         {2147483647, 2147483647, 2147483647, 2147483647},
         {640, 400, 640, 400},
         {640, 400, 640, 400},
         false},
        {"negative sides count as none",
         std::nullopt,
         1,
         {0, 0, 1920, 1200},
         {-5, -5, -30, -5},
         {640, 400, 640, 400},
         {640, 400, 640, 400},
         false},
    };
    for (const Case& c : cases) {
        const WindowPlacement placement =
            placeWindow(640, 400, c.requested, c.desktop, c.workArea, c.frame);
        EXPECT_EQ(placement.area, c.area) << c.name;
        // The frame, not the window, is what gets centred, so outer is checked in its own right.
        EXPECT_EQ(placement.outer, c.outer) << c.name;
        EXPECT_EQ(!placement.note.empty(), c.note) << c.name << ": " << placement.note;
    }
}

// The work area as the X server hands it over (32-bit figures, from whichever client set it),
// checked against the screen in arithmetic that cannot wrap: the window then lands on the
// screen, whatever the figures.
TEST(WorkAreaOnScreen, KeepsAWorkAreaOnTheScreenAndTakesTheScreenForAnyOther) {
    // The case figures are 64-bit, so every 32-bit unsigned figure, up to 4294967295, is held as
    // given and passed in without wrapping.
    const ScreenArea screen{0, 0, 1024, 768};
    struct Case {
        const char* name;
        std::int64_t x, y, width, height;
        ScreenArea expected;
    };
    // A work area is kept only where it is non-empty and lies wholly on the screen. Every other
    // case falls back to the whole screen, such as 1025 wide, or 1000 + 100 past the right edge of
    // 1024.
    const Case cases[] = {
        {"a panel at the top", 0, 24, 1024, 744, {0, 24, 1024, 744}},
        {"the whole screen", 0, 0, 1024, 768, {0, 0, 1024, 768}},
        {"wider than the screen", 0, 0, 1025, 768, screen},
        {"empty", 0, 0, 0, 768, screen},
        {"off to the right", 1000, 0, 100, 768, screen},
        // x + width wraps around in 32 bits, to a small negative number.
        {"hostile: x and width near the top of 32 bits", 2147483000, 0, 2147483000, 768, screen},
        {"hostile: the largest unsigned figures", 4294967295, 4294967295, 4294967295, 4294967295,
         screen},
        {"hostile: width that wraps with a small x", 100, 0, 4294967295, 768, screen},
    };
    for (const Case& c : cases) {
        const ScreenArea area = workAreaOnScreen(c.x, c.y, c.width, c.height, screen);
        EXPECT_EQ(area, c.expected) << c.name;
        // Whatever workAreaOnScreen answers, a 640x400 window at scale 1 placed in it must lie
        // within the 1024x768 screen.
        const WindowPlacement placement = placeWindow(640, 400, std::nullopt, 1, area);
        EXPECT_GE(placement.area.x, 0) << c.name;
        EXPECT_GE(placement.area.y, 0) << c.name;
        EXPECT_LE(placement.area.x + placement.area.width, screen.width) << c.name;
        EXPECT_LE(placement.area.y + placement.area.height, screen.height) << c.name;
    }
}

}  // namespace
}  // namespace tev
