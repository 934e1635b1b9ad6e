// The scale of the Wayland window's buffers: the compositor's preferred fractional scale
// rounded to a whole one where a viewport can give the buffer its size, else the outputs'
// integer scale; a move to an output of another scale gives another choice, so the frame is
// drawn anew.
#include "surface_scale.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace tev {
namespace {

TEST(ChooseSurfaceScale, RoundsAFractionalScaleOrTakesTheOutputs) {
    struct Case {
        const char* name;
        std::optional<int> preferredScale120;
        bool viewporter;
        int largestOutputScale;
        SurfaceScale expected;
    };
    const Case cases[] = {
        {"no fractional scale, output scale 1", std::nullopt, true, 1, {1, false}},
        {"no fractional scale, output scale 2", std::nullopt, true, 2, {2, false}},
        {"no fractional scale, no viewporter, output scale 3", std::nullopt, false, 3, {3, false}},
        {"an output that says scale 0", std::nullopt, false, 0, {1, false}},
        {"1.0", 120, true, 2, {1, true}},
        {"1.25 rounds down", 150, true, 1, {1, true}},
        {"1.5 rounds up", 180, true, 1, {2, true}},
        {"1.75", 210, true, 1, {2, true}},
        {"2.0 exactly", 240, true, 1, {2, true}},
        {"2.25", 270, true, 1, {2, true}},
        {"2.5 rounds up", 300, true, 1, {3, true}},
        {"0.5 is at least 1", 60, true, 1, {1, true}},
        {"0.25 is at least 1", 30, true, 1, {1, true}},
        {"a fractional scale without the viewporter: the outputs'", 180, false, 2, {2, false}},
        {"a preferred scale of 0 is none", 0, true, 2, {2, false}},
    };
    for (const Case& c : cases) {
        const SurfaceScale chosen =
            chooseSurfaceScale(c.preferredScale120, c.viewporter, c.largestOutputScale);
        EXPECT_EQ(chosen.bufferScale, c.expected.bufferScale) << c.name;
        EXPECT_EQ(chosen.viaViewport, c.expected.viaViewport) << c.name;
    }
}

// A window moved from an output of scale 1 to one of scale 2 (and back) is drawn at the new
// scale: the choice follows the output it is on.
TEST(ChooseSurfaceScale, FollowsAMoveBetweenOutputsOfDifferentScales) {
    struct Step {
        const char* name;
        std::optional<int> preferredScale120;
        int largestOutputScale;
        int bufferScale;
    };
    const Step steps[] = {
        {"on the output of scale 1", std::nullopt, 1, 1},
        {"moved to the output of scale 2", std::nullopt, 2, 2},
        {"back on the output of scale 1", std::nullopt, 1, 1},
        {"on an output of fractional scale 1.5", 180, 1, 2},
        {"moved to an output of fractional scale 1.0", 120, 1, 1},
    };
    SurfaceScale previous;
    for (const Step& step : steps) {
        const SurfaceScale chosen =
            chooseSurfaceScale(step.preferredScale120, true, step.largestOutputScale);
        EXPECT_EQ(chosen.bufferScale, step.bufferScale) << step.name;
        if (&step != &steps[0]) {
            EXPECT_NE(chosen, previous) << step.name << ": no new frame for the move";
        }
        previous = chosen;
    }
}

}  // namespace
}  // namespace tev
