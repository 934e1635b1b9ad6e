#include "tick_track.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace tev {

TickTrack::TickTrack(double length, int ticks) : length_(length), ticks_(ticks), spacing_(0) {
    if (ticks < MinTicks) {
        throw std::invalid_argument("a track needs at least " + std::to_string(MinTicks) +
                                    " ticks, not " + std::to_string(ticks));
    }
    spacing_ = length_ / (ticks_ - 1);
}

double TickTrack::position(int tick) const {
    return Margin + (clamp(tick) - 1) * spacing_;
}

std::vector<double> TickTrack::positions() const {
    std::vector<double> result(static_cast<std::size_t>(ticks_));
    for (int i = 1; i <= ticks_; ++i) {
        result[static_cast<std::size_t>(i - 1)] = position(i);
    }
    return result;
}

int TickTrack::clamp(int tick) const {
    return std::clamp(tick, 1, ticks_);
}

int TickTrack::tickAt(double along) const {
    // The cell is (p - Margin) / (length / ticks), computed as (p - Margin) * ticks / length:
    // the cell width itself is rarely an exact binary fraction (18 / 14), and a position on a
    // boundary (19 there) would land a rounding error short of it, in the cell before. For
    // whole-pixel positions and sizes the product and the quotient are exact, or at least
    // 1 / length away from a whole number, so every boundary gives the next cell.
    //
    // The arithmetic stays in doubles until the index is clamped: a zero-length track gives
    // an infinite or undefined quotient, which the clamps turn into the first or last tick.
    double index = std::trunc((along - Margin) * ticks_ / length_) + 1;
    if (!(index >= 1)) {
        index = 1;
    }
    if (index > ticks_) {
        index = ticks_;
    }
    return static_cast<int>(index);
}

int TickTrack::page() const {
    return std::max(1, ticks_ / 5);
}

int TickTrack::wheelStep(double notches) const {
    // Bounded before it becomes an int, so a turn of any size stops at the end it turns to.
    const double step =
        std::clamp(std::round(notches), static_cast<double>(-ticks_), static_cast<double>(ticks_));
    if (std::isnan(step)) {
        return 0;
    }
    return static_cast<int>(step);
}

}  // namespace tev
