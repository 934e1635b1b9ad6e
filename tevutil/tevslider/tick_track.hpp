#pragma once

#include <algorithm>
#include <optional>
#include <vector>

namespace tev {

// The arithmetic of a slider's track, with no window: where the ticks lie, which tick the
// cell of a position selects, and how a step, a page or a turn of the wheel stays on the
// track. Positions are measured along the track's axis from the slider's origin.
//
// The track runs from Margin to Margin + length. Its `ticks` marks lie length / (ticks - 1)
// apart in real arithmetic (a 100 pixel slider with ten ticks has them 8.888... apart), and
// it is cut into `ticks` equal cells, length / ticks wide: a position selects the tick of its
// cell, which is not always the nearest mark. Ticks are counted from 1.
class TickTrack {
  public:
    // The space left free at either end of the slider.
    static constexpr double Margin = 10;
    // The fewest ticks a track lays out: the spacing divides by ticks - 1.
    static constexpr int MinTicks = 2;

    // A track `length` long with `ticks` ticks. Raises std::invalid_argument for fewer than
    // MinTicks ticks.
    TickTrack(double length, int ticks);
    // The track of a slider `extent` long along its axis: the extent less the two margins
    // (negative for a slider shorter than them).
    // The track a slider laid out, from the length it keeps (none before it is created, where
    // no caller reaches it: a two-tick track of no length).
    static TickTrack laidOut(const std::optional<double>& length, int ticks) {
        return TickTrack(length.value_or(0), std::max(ticks, MinTicks));
    }
    static TickTrack forExtent(double extent, int ticks) {
        return TickTrack(extent - 2 * Margin, ticks);
    }

    double length() const { return length_; }
    int ticks() const { return ticks_; }

    // Where tick `tick` lies (one outside the track is taken as the nearest end); every tick's
    // position, tick 1 first.
    double position(int tick) const;
    std::vector<double> positions() const;

    // Whether `tick` is one of the track's ticks.
    bool holds(int tick) const { return tick >= 1 && tick <= ticks_; }
    // The nearest tick of the track to any whole number.
    int clamp(int tick) const;
    // The tick whose cell holds a position; positions before the track give tick 1, at or
    // beyond its end the last tick, and so does anything a zero-length track or a position
    // that is not a number makes of the division.
    int tickAt(double along) const;

    // The ticks a page key moves: a fifth of the track, at least one.
    int page() const;
    // The step a turn of the wheel by `notches` makes: rounded to a whole number of ticks and
    // bounded by the length of the track, for any amount (beyond int or not a number: 0).
    int wheelStep(double notches) const;

    // Where a knob `knobLength` long starts when it is centred on tick `tick`.
    double knobStart(int tick, double knobLength) const { return position(tick) - knobLength / 2; }

  private:
    double length_;
    int ticks_;
    double spacing_;
};

}  // namespace tev
