#include <gtest/gtest.h>

#include <cmath>

#include "slider_probe.hpp"
#include "support/test_app.hpp"
#include "tev/runtime_error.hpp"

namespace tev {
namespace {

using testing::SliderProbe;
using testing::TestApp;

// The color mixer's slider: 100 wide, 10 ticks, cells 8 pixels wide from x = 10.
class SliderEventsTest : public ::testing::Test {
  protected:
    SliderEventsTest() {
        slider = tev::New<SliderProbe>(nullptr, nullptr, PositionPair{100, 200}, SizePair{100, 40});
        slider->Create();
    }
    // Sends a position event and answers the index of the track event it queued.
    int positionEvent(PositionPair pos) {
        slider->HandleEvent(SliderPositionEvent, pos);
        MessageParam mp1;
        MessageParam mp2;
        Window* target = nullptr;
        EXPECT_EQ(t.app().next(mp1, mp2, target), SliderTrackEvent);
        EXPECT_EQ(target, slider.get());
        EXPECT_TRUE(mp2.isUnset());
        EXPECT_FALSE(t.app().hasPending());
        return static_cast<int>(mp1.asNumber("test"));
    }

    TestApp t;
    std::unique_ptr<SliderProbe> slider;
};

// A position selects the tick whose cell holds it, not the nearest tick mark; positions before
// the track give 1, positions at or beyond its end give Ticks.
TEST_F(SliderEventsTest, PositionSelectsTheTickOfItsCell) {
    struct Case {
        double x;
        int index;
    };
    const Case cases[] = {
        {10, 1},   {17.999, 1}, {18, 2},  {25, 2},  // mark 3 at 27.8 is nearer, cell 2 holds it
        {26, 3},   {81.99, 9},  {82, 10}, {89, 10},   {90, 10},   {91, 10},
        {9.99, 1}, {0, 1},      {-5, 1},  {-3000, 1}, {3000, 10},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(positionEvent({c.x, 20}), c.index) << "x = " << c.x;
        EXPECT_EQ(slider->EditBuffer(), c.index) << "x = " << c.x;
        EXPECT_NEAR(slider->thumb().CurrentPos().x, (*slider->TickPositions)[c.index - 1] - 8,
                    1e-9);
    }
    // The other coordinate plays no part.
    EXPECT_EQ(positionEvent({30, -500}), 3);
    EXPECT_EQ(positionEvent({30, 500}), 3);
}

// A position exactly on a cell boundary, 10 + k * SliderSize / Ticks, lies in cell k + 1, also
// where the cell width is no exact binary fraction and dividing by it would fall a rounding
// error short of the boundary.
TEST(SliderCellBoundaryTest, APositionOnABoundaryGivesTheNextTick) {
    testing::TestApp t;
    struct Case {
        int width;
        int ticks;
        double x;
        int index;
    };
    const Case cases[] = {
        {38, 14, 19, 8},                   // cells 18 / 14 wide: boundary 7
        {100, 7, 10 + 5 * (80.0 / 7), 6},  // cells 80 / 7 wide: boundary 5
        {100, 10, 18, 2},                  // the mixer's slider: cells of exactly 8
        {100, 10, 90, 10},                 // the end of the track stays on the last tick
        {38, 14, 18.999, 7},               // just short of a boundary: unchanged
        {121, 3, 10 + 101.0 / 3, 2},       // a boundary that is not a whole pixel
    };
    for (const Case& c : cases) {
        auto slider = TevSlider::New(nullptr, nullptr, PositionPair{0, 0},
                                     SizePair{static_cast<double>(c.width), 40});
        slider->Ticks = c.ticks;
        slider->Create();
        slider->HandleEvent(SliderPositionEvent, PositionPair{c.x, 20});
        EXPECT_EQ(slider->EditBuffer(), c.index)
            << "width " << c.width << ", " << c.ticks << " ticks, x = " << c.x;
    }
    // Every whole-pixel boundary of every width from 21 to 399 and 2 to 39 ticks; dividing by
    // the cell width put about 250 of them in the cell before.
    int boundaries = 0;
    for (int width = 21; width <= 399; ++width) {
        for (int ticks = 2; ticks <= 39; ++ticks) {
            auto slider = TevSlider::New(nullptr, nullptr, PositionPair{0, 0},
                                         SizePair{static_cast<double>(width), 40});
            slider->Ticks = ticks;
            slider->Create();
            const int size = width - 20;
            for (int k = 1; k < ticks; ++k) {
                if (k * size % ticks != 0) {
                    continue;
                }
                ++boundaries;
                const double x = 10 + k * size / ticks;
                slider->HandleEvent(SliderPositionEvent, PositionPair{x, 20});
                ASSERT_EQ(slider->EditBuffer(), k + 1)
                    << "width " << width << ", " << ticks << " ticks, x = " << x;
            }
        }
    }
    EXPECT_GT(boundaries, 20000) << "the sweep reached the boundaries";
}

TEST_F(SliderEventsTest, VerticalSliderReadsY) {
    auto vertical =
        tev::New<SliderProbe>(nullptr, nullptr, PositionPair{300, 100}, SizePair{40, 200});
    vertical->Vertical = true;
    vertical->Ticks = 5;
    vertical->Create();
    // Cells 36 wide from y = 10.
    vertical->HandleEvent(SliderPositionEvent, PositionPair{-900, 46});
    EXPECT_EQ(vertical->EditBuffer(), 2);
    EXPECT_EQ(vertical->thumb().CurrentPos(), (PositionPair{12, 47}));
}

// Callback first, then the method of the same name; the index of a track event reaches Track.
TEST_F(SliderEventsTest, TrackingEventsCallTheCallbackThenTheMethod) {
    slider->recordCallbacks();
    slider->HandleEvent(SliderBeginTrackEvent, PositionPair{3, 4});
    slider->HandleEvent(SliderTrackEvent, 7);
    slider->HandleEvent(SliderEndTrackEvent, PositionPair{5, 6});
    EXPECT_EQ(slider->log, (std::vector<std::string>{
                               "callback BeginTrack position pair {3, 4}",
                               "method BeginTrack position pair {3, 4}",
                               "callback Track number 7",
                               "method Track number 7",
                               "callback EndTrack position pair {5, 6}",
                               "method EndTrack position pair {5, 6}",
                           }));
    // Without callbacks only the methods run.
    slider->log.clear();
    slider->BeginTrack = nullptr;
    slider->Track = nullptr;
    slider->EndTrack = nullptr;
    slider->HandleEvent(SliderTrackEvent, 2);
    EXPECT_EQ(slider->log, (std::vector<std::string>{"method Track number 2"}));
}

TEST_F(SliderEventsTest, SameIndexStillPlacesTheThumbAndQueuesATrackEvent) {
    slider->recordCallbacks();
    EXPECT_EQ(positionEvent({12, 20}), 1);
    EXPECT_EQ(positionEvent({12, 20}), 1);
    EXPECT_TRUE(slider->log.empty());  // the track events were fetched, not dispatched
}

// The typed forms store into the same slots: the tick arrives as an int, the positions as
// pairs, in the order of the slots; an empty handler empties its slot.
TEST_F(SliderEventsTest, TypedCallbacksFillTheSameSlots) {
    std::vector<std::string> log;
    slider
        ->onBeginTrack([&](PositionPair pos, TevSlider& s) {
            EXPECT_EQ(&s, slider.get());
            log.push_back("begin " + toString(pos));
        })
        .onTrack([&](int tick, TevSlider&) { log.push_back("track " + std::to_string(tick)); })
        .onEndTrack([&](PositionPair pos, TevSlider&) { log.push_back("end " + toString(pos)); });
    slider->HandleEvent(SliderBeginTrackEvent, PositionPair{3, 4});
    slider->HandleEvent(SliderTrackEvent, 7);
    slider->HandleEvent(SliderEndTrackEvent, PositionPair{5, 6});
    EXPECT_EQ(log, (std::vector<std::string>{"begin {3, 4}", "track 7", "end {5, 6}"}));

    // A track event whose index is not a whole number is refused, not cut to one.
    EXPECT_THROW(slider->HandleEvent(SliderTrackEvent, 2.5), RuntimeError);

    slider->onTrack(nullptr);
    EXPECT_FALSE(slider->Track);
    slider->HandleEvent(SliderTrackEvent, 3);
    EXPECT_EQ(log.size(), 3u);
}

// A callback that replaces itself while it runs finishes safely.
TEST_F(SliderEventsTest, CallbackMayReplaceItself) {
    int calls = 0;
    slider->Track = [&](const MessageParam&, const MessageParam&, TevSlider& s) {
        ++calls;
        s.Track = nullptr;
    };
    slider->HandleEvent(SliderTrackEvent, 1);
    slider->HandleEvent(SliderTrackEvent, 1);
    EXPECT_EQ(calls, 1);
}

// A press on the slider's own area reaches LbDown through the base class, which turns it into
// a position event; the slider does not capture the mouse.
TEST_F(SliderEventsTest, PressOnTheTrackJumpsToTheCell) {
    slider->recordCallbacks();
    // The slider's pixel x = 50 (cell 6) at window x 150, y 210 (device row 189).
    t.press(150, testing::deviceRow(210));
    t.move(190, testing::deviceRow(210));
    t.release(190, testing::deviceRow(210));
    t.dispatchAll();
    EXPECT_EQ(slider->EditBuffer(), 6);
    EXPECT_EQ(slider->log,
              (std::vector<std::string>{"callback Track number 6", "method Track number 6"}));
    EXPECT_EQ(t.app().captureHolder(), nullptr);
}

// Misuse of the slider (too few or too many ticks, an index outside the track, a position
// event without a position): the table in misuse_test.cpp.

// A zero-length track (the default 20 x 100 slider) or a position that is not a number still
// gives a tick on the track, never an undefined conversion.
TEST(SliderFaultsTest, DegenerateTracksClampToTheEnds) {
    TestApp t;
    auto s = tev::New<SliderProbe>();
    s->Create();
    ASSERT_EQ(*s->SliderSize, 0.0);
    struct Case {
        double x;
        int index;
    };
    for (const Case& c : {Case{10, 1}, Case{9, 1}, Case{11, 10}, Case{std::nan(""), 1},
                          Case{INFINITY, 10}, Case{-INFINITY, 1}}) {
        s->HandleEvent(SliderPositionEvent, PositionPair{c.x, 0});
        EXPECT_EQ(s->EditBuffer(), c.index) << c.x;
    }
}

}  // namespace
}  // namespace tev
