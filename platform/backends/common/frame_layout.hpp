#pragma once

#include <vector>

#include "tev/color.hpp"
#include "window_placement.hpp"

namespace tev {

// The plain color a window shows around its frame when it is larger than the frame at its
// scale (fullscreen, maximised, tiled, or in a kiosk): a neutral grey, so that the frame's own
// edges stay visible.
inline constexpr Rgb kMarginColor{128, 128, 128};

// Where the frame lies in a window of whatever size the desktop gave it: enlarged `scale`
// times, its top-left corner at (x, y) in window pixels. Window pixels outside that rectangle
// are the margin.
struct FrameLayout {
    int frameWidth = 0;
    int frameHeight = 0;
    int windowWidth = 0;
    int windowHeight = 0;
    int scale = 1;
    int x = 0;
    int y = 0;

    // The frame in a window of exactly its enlarged size: no margin.
    static FrameLayout exact(int frameWidth, int frameHeight, int scale);

    // Whether the window pixel (windowX, windowY) shows a pixel of the frame.
    bool contains(int windowX, int windowY) const;
    // The window's pixels around the frame, as up to four rectangles that do not overlap
    // (the bands above and below the frame, then those left and right of it); none when the
    // frame fills the window.
    std::vector<ScreenArea> margins() const;
    friend bool operator==(const FrameLayout&, const FrameLayout&) = default;
};

// The frame in a window of `windowWidth` x `windowHeight`: at the largest whole scale at which
// it fits (at most 8, never below 1), centred. Where even scale 1 does not fit a dimension,
// the frame starts at the window's left (or top) edge, so that its top-left part shows.
// A window of no size (or a negative one) is taken as 1 x 1.
FrameLayout layoutFrame(int frameWidth, int frameHeight, int windowWidth, int windowHeight);

}  // namespace tev
