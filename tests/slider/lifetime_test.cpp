// An owner may destroy a slider from inside a callback of that slider or of another one (a
// dialog closed from one of its sliders). Nothing may touch the destroyed slider afterwards:
// under the sanitizers any such touch fails the test; in a release build it would crash.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/test_app.hpp"
#include "tev/tevslid.hpp"

namespace tev {
namespace {

using testing::TestApp;

// The color mixer's slider, 100 x 40 at {100, 200}: its knob covers device pixels 102 to 117
// across and rows 172 to 187 while it stands on tick 1; the track's last cell is at x = 190.
constexpr int kKnobX = 110;
constexpr int kKnobRow = 180;
constexpr int kLastCellX = 190;

std::unique_ptr<TevSlider> mixerSlider(double y = 200) {
    auto slider = TevSlider::New(nullptr, nullptr, PositionPair{100, y}, SizePair{100, 40});
    slider->Create();
    return slider;
}

TEST(SliderLifetimeTest, ACallbackMayDestroyItsOwnSlider) {
    struct Case {
        const char* slot;
        // Stores the destroying callback in the slot under test.
        std::function<void(TevSlider&, SliderCallback)> store;
        // The user's actions that fire the slot.
        std::function<void(TestApp&)> act;
    };
    const Case cases[] = {
        {"BeginTrack", [](TevSlider& s, SliderCallback c) { s.BeginTrack = std::move(c); },
         [](TestApp& t) { t.press(kKnobX, kKnobRow); }},
        {"EndTrack", [](TevSlider& s, SliderCallback c) { s.EndTrack = std::move(c); },
         [](TestApp& t) {
             t.press(kKnobX, kKnobRow);
             t.move(kLastCellX, kKnobRow);
             t.release(kLastCellX, kKnobRow);
         }},
        {"Track", [](TevSlider& s, SliderCallback c) { s.Track = std::move(c); },
         [](TestApp& t) {
             // A drag posts one track event for each movement: the first destroys the slider
             // and the others must be dropped with it.
             t.press(kKnobX, kKnobRow);
             t.move(150, kKnobRow);
             t.move(kLastCellX, kKnobRow);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        TestApp t;
        const Rgb background = t.pixel(kLastCellX, kKnobRow + 15);
        std::unique_ptr<TevSlider> slider = mixerSlider();
        int calls = 0;
        c.store(*slider, [&](const MessageParam&, const MessageParam&, TevSlider&) {
            ++calls;
            slider.reset();
        });
        c.act(t);
        t.dispatchAll();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(slider, nullptr);
        EXPECT_TRUE(t.window().children().empty());
        EXPECT_EQ(t.app().captureHolder(), nullptr) << "the destroyed knob kept the mouse";
        EXPECT_FALSE(t.backend().captureHeld());
        // The program goes on: more input finds nothing of the slider, and its area shows
        // what lies under it.
        t.click(kKnobX, kKnobRow);
        t.dispatchAll();
        EXPECT_EQ(t.pixel(kKnobX, kKnobRow), t.pixel(kLastCellX, kKnobRow + 15));
        EXPECT_EQ(t.pixel(kKnobX, kKnobRow), background);
    }
}

// One slider's callback destroys another slider whose track events are still queued, and
// one that holds the mouse: both are dropped cleanly, and the first slider goes on working.
TEST(SliderLifetimeTest, ACallbackMayDestroyAnotherSliderWithEventsQueued) {
    TestApp t;
    auto first = mixerSlider(200);
    auto second = mixerSlider(100);
    std::vector<int> firstTicks;
    int secondCalls = 0;
    second->Track = [&](const MessageParam&, const MessageParam&, TevSlider&) { ++secondCalls; };
    first->Track = [&](const MessageParam& mp1, const MessageParam&, TevSlider&) {
        firstTicks.push_back(static_cast<int>(mp1.asNumber("Track")));
        second.reset();
    };
    PostAppEvent(SliderTrackEvent, 1, {}, first.get());
    PostAppEvent(SliderTrackEvent, 1, {}, second.get());
    PostAppEvent(SliderTrackEvent, 1, {}, second.get());
    t.dispatchAll();
    EXPECT_EQ(secondCalls, 0);
    EXPECT_EQ(t.window().children().size(), 1u);

    t.click(kLastCellX, kKnobRow);
    t.dispatchAll();
    EXPECT_EQ(firstTicks, (std::vector<int>{1, 10}));
    EXPECT_EQ(first->EditBuffer(), 10);
}

TEST(SliderLifetimeTest, DestroyingTheSliderThatHoldsTheMouseFromAnotherCallback) {
    TestApp t;
    auto first = mixerSlider(200);
    auto second = mixerSlider(100);
    // The second slider's knob is held; the first slider's Track, posted by the program,
    // destroys it in the middle of the drag.
    first->Track = [&](const MessageParam&, const MessageParam&, TevSlider&) { second.reset(); };
    const int secondKnobRow = kKnobRow + 100;
    t.press(kKnobX, secondKnobRow);
    t.dispatchAll();
    ASSERT_TRUE(t.backend().captureHeld());
    PostAppEvent(SliderTrackEvent, 1, {}, first.get());
    t.move(150, secondKnobRow);
    t.release(150, secondKnobRow);
    t.dispatchAll();
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(t.app().captureHolder(), nullptr);
    EXPECT_FALSE(t.backend().captureHeld());
}

}  // namespace
}  // namespace tev
