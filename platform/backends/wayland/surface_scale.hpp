#pragma once

#include <algorithm>
#include <optional>

namespace tev {

// How the window's buffers map onto the compositor's logical pixels.
struct SurfaceScale {
    // Buffer pixels to one logical pixel, a whole number: the frame is laid out for it.
    int bufferScale = 1;
    // Whether the buffer's logical size goes to the compositor through the viewporter (the
    // buffer scale left at 1) rather than through the surface's buffer scale.
    bool viaViewport = false;

    friend constexpr bool operator==(const SurfaceScale&, const SurfaceScale&) = default;
};

// The compositor's fractional scales come in 120ths.
inline constexpr int kFractionalScaleDenominator = 120;

// The scale of the window's buffers:
// - where the compositor sends a preferred fractional scale and offers the viewporter, that
//   scale rounded to the nearest whole one (half up, at least 1), the frame drawn at it and the
//   viewporter giving the buffer its logical size, so that the compositor scales only the
//   rest (x 0.75 for 1.5, none for 2);
// - elsewhere the largest integer scale of the outputs the window is on, as the surface's
//   buffer scale.
constexpr SurfaceScale chooseSurfaceScale(std::optional<int> preferredScale120, bool viewporter,
                                          int largestOutputScale) {
    if (preferredScale120 && *preferredScale120 > 0 && viewporter) {
        const int whole =
            (*preferredScale120 + kFractionalScaleDenominator / 2) / kFractionalScaleDenominator;
        return {std::max(1, whole), true};
    }
    return {std::max(1, largestOutputScale), false};
}

}  // namespace tev
