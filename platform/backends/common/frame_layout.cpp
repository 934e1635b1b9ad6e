/*
 * Fits a fixed-size frame into a window at a whole-number scale. layoutFrame picks the largest
 * fitting scale up to 8 and centres the frame. contains tests a window point against the scaled
 * frame, and margins lists the window bands the frame leaves uncovered.
 */
#include "frame_layout.hpp"

#include <algorithm>
#include <cstdint>

namespace tev {

namespace {

constexpr int kLargestScale = 8;

}  // namespace

FrameLayout FrameLayout::exact(int frameWidth, int frameHeight, int scale) {
    return {frameWidth, frameHeight, frameWidth * scale, frameHeight * scale, scale, 0, 0};
}

bool FrameLayout::contains(int windowX, int windowY) const {
    // 64-bit: the positions come from the system and may lie anywhere.
    const std::int64_t right = static_cast<std::int64_t>(x) + std::int64_t{frameWidth} * scale;
    const std::int64_t bottom = static_cast<std::int64_t>(y) + std::int64_t{frameHeight} * scale;
    return windowX >= x && windowY >= y && windowX < right && windowY < bottom;
}

std::vector<ScreenArea> FrameLayout::margins() const {
    // The frame's rectangle as the window shows it: clipped to the window.
    const int left = std::clamp(x, 0, windowWidth);
    const int top = std::clamp(y, 0, windowHeight);
    // Clamping keeps every band's width and height from going negative when the frame runs past
    // the window.
    const int right = std::clamp(x + frameWidth * scale, left, windowWidth);
    const int bottom = std::clamp(y + frameHeight * scale, top, windowHeight);
    std::vector<ScreenArea> bands;
    const ScreenArea candidates[] = {
        {0, 0, windowWidth, top},
        {0, bottom, windowWidth, windowHeight - bottom},
        {0, top, left, bottom - top},
        {right, top, windowWidth - right, bottom - top},
    };
    // Empty bands are dropped, so a frame that fills the window has no margins. For a 100×50
    // window with a 40×20 frame at scale 2 placed at (10, 5), the bands are top (0,0,100,5),
    // bottom (0,45,100,5), left (0,5,10,40) and right (90,5,10,40).
    for (const ScreenArea& band : candidates) {
        if (band.width > 0 && band.height > 0) {
            bands.push_back(band);
        }
    }
    return bands;
}

FrameLayout layoutFrame(int frameWidth, int frameHeight, int windowWidth, int windowHeight) {
    windowWidth = std::max(1, windowWidth);
    windowHeight = std::max(1, windowHeight);
    int scale = 1;
    // Scale stays 1 even when the frame is larger than the window. For a 320×200 frame in a
    // 1000×700 window, scale 3 gives 960×600 and scale 4 would need 1280, so the origin is (20,
    // 50).
    while (scale < kLargestScale && frameWidth * (scale + 1) <= windowWidth &&
           frameHeight * (scale + 1) <= windowHeight) {
        ++scale;
    }
    // Centred where the frame fits; from the top-left edge where it does not.
    auto origin = [scale](int window, int frame) {
        return std::max(0, (window - frame * scale) / 2);
    };
    return {frameWidth,
            frameHeight,
            windowWidth,
            windowHeight,
            scale,
            origin(windowWidth, frameWidth),
            origin(windowHeight, frameHeight)};
}

}  // namespace tev
