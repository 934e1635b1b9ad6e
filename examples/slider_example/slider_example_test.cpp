// Tests the example's slider inside the test's own process with the platform's test kit
// (<tev/testing.hpp>): an application on the offscreen backend, input at points of the slider
// pushed into the same event queue a program reads, events dispatched the way an event loop
// does, and the frame read back as pixels. Each case records the callbacks in the order they
// fire, with their arguments.

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <tev/resources.hpp>
#include <tev/testing.hpp>
#include <tev/tevslid.hpp>
#include <vector>

#include "drag_counting_slider.hpp"

namespace {

// The example's slider: window position {60, 40}, 40 x 300, vertical, 5 ticks at 10, 80,
// 150, 220 and 290 pixels from its bottom edge. Its knob, 16 x 16, stands centred on a tick.
constexpr tev::PositionPair kSliderPos{60, 40};
constexpr tev::SizePair kSliderSize{40, 300};
constexpr int kTicks = 5;
constexpr double kTickOffsets[kTicks] = {10, 80, 150, 220, 290};

// One step of a case: input for the queue at a point in the slider's own coordinates (origin
// at its bottom-left pixel, y up), or a dispatch of everything queued so far.
struct Step {
    enum class Kind { Press, Move, Release, Dispatch };
    Kind kind;
    tev::PositionPair pos;
};
Step press(double x, double y) {
    return {Step::Kind::Press, {x, y}};
}
Step move(double x, double y) {
    return {Step::Kind::Move, {x, y}};
}
Step release(double x, double y) {
    return {Step::Kind::Release, {x, y}};
}
constexpr Step dispatch{Step::Kind::Dispatch, {}};

struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> calls;
    int dragsFinished;
    int value;
};

// The knob of tick 3, where the slider starts, is centred at (20, 150) in the slider; tick 5
// lies at y = 290, tick 2 at y = 80.
const std::vector<Case> kCases = {
    {"a drag, each action handled before the next",
     {press(20, 150), dispatch, move(20, 179), dispatch, move(20, 290), dispatch, release(20, 290),
      dispatch},
     {"BeginTrack {8, 8}", "Track 4", "Track 5", "EndTrack {8, 8} after 0 drags"},
     1,
     5},
    // Track events go through the queue, behind the input already there: a drag that arrives
    // in one burst reports EndTrack before the Track events of its movements.
    {"a drag that arrives in one burst",
     {press(20, 150), move(20, 179), move(20, 290), release(20, 290), dispatch},
     {"BeginTrack {8, 8}", "EndTrack {8, 8} after 0 drags", "Track 4", "Track 5"},
     1,
     5},
    {"a press on the track", {press(20, 80), release(20, 80), dispatch}, {"Track 2"}, 0, 2},
    // While the knob holds the mouse, the pointer may leave the window; the tick stays on the
    // track and the release is still reported, in the knob's coordinates.
    {"a drag beyond both ends of the track",
     {press(20, 150), dispatch, move(20, 409), dispatch, move(20, -241), dispatch,
      release(20, -241), dispatch},
     {"BeginTrack {8, 8}", "Track 5", "Track 1", "EndTrack {8, -243} after 0 drags"},
     1,
     1},
};

// Whether the frame shows the raised knob centred on tick `tick`; otherwise says where not.
bool knobShownOn(tev::testing::TestApp& t, const tev::TevSlider& slider, int tick,
                 std::string& problem) {
    const tev::Surface& frame = t.paint();
    const tev::Bitmap& knob = tev::loadBitmapResource(tev::RaisedKnobBitmap);
    // The knob's top-left pixel, in the slider's coordinates.
    const tev::testing::DevicePixel topLeft = tev::testing::devicePixelOf(
        slider,
        {kSliderSize.width / 2 - knob.width / 2, kTickOffsets[tick - 1] + knob.height / 2 - 1});
    const int left = topLeft.x;
    const int top = topLeft.y;
    for (int y = 0; y < knob.height; ++y) {
        for (int x = 0; x < knob.width; ++x) {
            if (frame.rgbAt(left + x, top + y).packed() != knob.at(x, y)) {
                problem = "the knob of tick " + std::to_string(tick) +
                          " differs at device pixel (" + std::to_string(left + x) + ", " +
                          std::to_string(top + y) + ")";
                return false;
            }
        }
    }
    return true;
}

bool runCase(const Case& test) {
    tev::testing::TestApp t("slider_example_test");
    const auto oSlider = tev::New<DragCountingSlider>(nullptr, nullptr, kSliderPos, kSliderSize);
    oSlider->Vertical = true;
    oSlider->Ticks = kTicks;
    oSlider->Create();
    oSlider->SetEditBuffer(3);

    std::vector<std::string> calls;
    oSlider->onBeginTrack([&](tev::PositionPair aPos, tev::TevSlider&) {
        calls.push_back("BeginTrack " + tev::toString(aPos));
    });
    oSlider->onTrack(
        [&](int nTick, tev::TevSlider&) { calls.push_back("Track " + std::to_string(nTick)); });
    // The callback runs before the overridden OnEndTrack: it still sees the old count.
    oSlider->onEndTrack([&](tev::PositionPair aPos, tev::TevSlider&) {
        calls.push_back("EndTrack " + tev::toString(aPos) + " after " +
                        std::to_string(oSlider->DragsFinished()) + " drags");
    });

    for (const Step& step : test.steps) {
        switch (step.kind) {
            case Step::Kind::Press:
                t.press(*oSlider, step.pos);
                break;
            case Step::Kind::Move:
                t.move(*oSlider, step.pos);
                break;
            case Step::Kind::Release:
                t.release(*oSlider, step.pos);
                break;
            case Step::Kind::Dispatch:
                t.dispatchAll();
                break;
        }
    }

    std::vector<std::string> problems;
    if (calls != test.calls) {
        std::string text = "calls were:";
        for (const std::string& call : calls) {
            text += " [" + call + "]";
        }
        problems.push_back(text);
    }
    if (oSlider->DragsFinished() != test.dragsFinished) {
        problems.push_back("drags finished " + std::to_string(oSlider->DragsFinished()) +
                           ", expected " + std::to_string(test.dragsFinished));
    }
    if (oSlider->EditBuffer() != test.value) {
        problems.push_back("value " + std::to_string(oSlider->EditBuffer().value_or(0)) +
                           ", expected " + std::to_string(test.value));
    }
    if (std::string problem; !knobShownOn(t, *oSlider, test.value, problem)) {
        problems.push_back(problem);
    }

    for (const std::string& problem : problems) {
        std::cerr << "FAILED " << test.name << ": " << problem << "\n";
    }
    return problems.empty();
}

}  // namespace

int main() {
    int passed = 0;
    int failed = 0;
    for (const Case& test : kCases) {
        (runCase(test) ? passed : failed) += 1;
    }
    std::cout << passed << " passed, " << failed << " failed\n";
    return failed == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
