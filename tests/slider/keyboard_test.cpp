// Keys and the wheel on a slider, through the application's queue as a user's input arrives:
// the value and the knob's pixels, and what the owner's callbacks see.
#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <string>
#include <vector>

#include "slider_look.hpp"
#include "slider_probe.hpp"
#include "support/test_app.hpp"

namespace tev {
namespace {

using testing::deviceRow;
using testing::horizontalLook;
using testing::SliderProbe;
using testing::TestApp;
using testing::verticalLook;

constexpr KeyModifiers kShift{true, false, false};
constexpr KeyModifiers kCtrl{false, true, false};

// Handles all input and events queued so far. Tab, and input over nothing, turn into no event;
// the marker posted behind them keeps the queue from running dry and waiting for more.
void handleAll(TestApp& t) {
    t.app().post(FirstUserEvent, {}, {}, &t.window());
    t.dispatchAll();
}

std::vector<std::string> trackOnly(int index) {
    const std::string value = MessageParam(index).toString();
    return {"callback Track " + value, "method Track " + value};
}

// The color mixer's slider, 100 x 40 with 10 ticks, at window {100, 200}: device x 100 to 199,
// rows 160 to 199. Its knob on tick 1 is centred on device (110, 179).
class SliderKeysTest : public ::testing::Test {
  protected:
    SliderKeysTest() {
        slider = tev::New<SliderProbe>(nullptr, nullptr, PositionPair{100, 200}, SizePair{100, 40});
        slider->Create();
        slider->recordCallbacks();
    }
    void focusWithTab() {
        t.key(Key::Tab);
        handleAll(t);
        ASSERT_TRUE(slider->hasFocus());
    }
    // Sets the value without notifying anybody, then forgets what the callbacks saw.
    void startOn(int tick) {
        slider->SetEditBuffer(tick);
        slider->log.clear();
    }
    ::testing::AssertionResult showsOnTick(int tick, bool focusMark) {
        testing::ExpectedSlider look = horizontalLook(100, 40, 10, tick, RaisedKnobBitmap);
        if (focusMark) {
            look.focusMark();
        }
        return look.matches(t.paint(), 100, 199);
    }

    TestApp t;
    std::unique_ptr<SliderProbe> slider;
};

TEST_F(SliderKeysTest, EachKeyMovesTheValueAndTrackFollowsFromTheQueue) {
    struct Case {
        const char* what;
        int start;
        Key key;
        KeyModifiers modifiers;
        int expected;
    };
    const Case cases[] = {
        {"Right", 4, Key::Right, {}, 5},
        {"Up", 4, Key::Up, {}, 5},
        {"Left", 4, Key::Left, {}, 3},
        {"Down", 4, Key::Down, {}, 3},
        {"Right on the last tick stays", 10, Key::Right, {}, 10},
        {"Left on the first tick stays", 1, Key::Left, {}, 1},
        {"Page_Up: Ticks / 5 = 2 ticks", 4, Key::PageUp, {}, 6},
        {"Page_Down", 4, Key::PageDown, {}, 2},
        {"Page_Up clamped", 9, Key::PageUp, {}, 10},
        {"Page_Down clamped", 2, Key::PageDown, {}, 1},
        {"Home", 7, Key::Home, {}, 1},
        {"End", 3, Key::End, {}, 10},
        {"End on the last tick stays", 10, Key::End, {}, 10},
        {"Shift+Right moves as Right", 4, Key::Right, kShift, 5},
        {"Ctrl+Right is passed over", 4, Key::Right, kCtrl, 4},
        {"a letter is passed over", 4, characterKey('x'), {}, 4},
        {"Escape without a drag is passed over", 4, Key::Escape, {}, 4},
    };
    focusWithTab();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startOn(c.start);
        t.key(c.key, c.modifiers);
        // The key itself: the thumb is placed at once and the track event waits in the queue.
        EXPECT_EQ(t.dispatchOne(), KeyboardKeyDown);
        EXPECT_EQ(slider->EditBuffer(), c.expected);
        EXPECT_TRUE(slider->log.empty());
        handleAll(t);
        // A key that leaves the value where it is posts nothing; no key begins or ends a track.
        EXPECT_EQ(slider->log,
                  c.expected == c.start ? std::vector<std::string>{} : trackOnly(c.expected));
        EXPECT_TRUE(showsOnTick(c.expected, true));
    }
}

// With five ticks a page is one tick; with 23 it is four.
TEST_F(SliderKeysTest, APageIsAFifthOfTheTicksAndAtLeastOne) {
    for (const auto& [ticks, start, afterPageUp] : {std::tuple{5, 2, 3}, std::tuple{23, 2, 6}}) {
        auto other =
            tev::New<SliderProbe>(nullptr, nullptr, PositionPair{300, 200}, SizePair{200, 40});
        other->Ticks = ticks;
        other->Create();
        other->SetEditBuffer(start);
        t.press(300 + 2, deviceRow(200) - 2);  // the slider's own corner: focus, and tick 1
        handleAll(t);
        other->SetEditBuffer(start);
        t.key(Key::PageUp);
        handleAll(t);
        EXPECT_EQ(other->EditBuffer(), afterPageUp) << ticks << " ticks";
    }
}

// Tick 1 of a vertical slider is at the bottom (y grows upwards), so Up moves the knob up.
TEST_F(SliderKeysTest, UpMovesAVerticalSlidersKnobUp) {
    slider.reset();
    auto vertical =
        tev::New<SliderProbe>(nullptr, nullptr, PositionPair{300, 100}, SizePair{40, 200});
    vertical->Vertical = true;
    vertical->Ticks = 5;
    vertical->Create();
    t.key(Key::Tab);
    handleAll(t);
    ASSERT_TRUE(vertical->hasFocus());
    t.key(Key::Up);
    t.key(Key::Up);
    handleAll(t);
    EXPECT_EQ(vertical->EditBuffer(), 3);
    EXPECT_TRUE(verticalLook(40, 200, 5, 3, RaisedKnobBitmap)
                    .focusMark()
                    .matches(t.paint(), 300, deviceRow(100)));
    t.key(Key::Down);
    handleAll(t);
    EXPECT_EQ(vertical->EditBuffer(), 2);
}

// During a drag the keys and the wheel do nothing; Escape puts the knob back on the tick the
// drag began on, posts that index after the drag's own track events (so Track sees it last)
// and ends the drag with one EndTrack. The button's release later ends nothing more.
TEST_F(SliderKeysTest, EscapeCancelsADragAndOtherKeysWaitForItsEnd) {
    startOn(4);
    const int knobX = 100 + 10 + 3 * 80 / 9;  // tick 4 at slider x 36.7
    t.press(knobX, 179);
    t.move(knobX + 24, 179);  // three cells on: tick 7
    handleAll(t);
    ASSERT_EQ(slider->EditBuffer(), 7);
    ASSERT_TRUE(slider->hasFocus()) << "a press on the knob focuses its slider";
    slider->log.clear();

    t.key(Key::Right);
    t.key(Key::Home);
    t.key(Key::Tab);
    t.wheel(knobX, 179, 0, 2);
    handleAll(t);
    EXPECT_EQ(slider->EditBuffer(), 7);
    EXPECT_TRUE(slider->log.empty());
    EXPECT_TRUE(slider->thumb().lHasCapture);

    // A movement whose track event is still queued when Escape arrives.
    t.move(knobX + 32, 179);
    t.key(Key::Escape);
    handleAll(t);
    EXPECT_EQ(slider->EditBuffer(), 4);
    EXPECT_FALSE(slider->thumb().lHasCapture);
    EXPECT_EQ(t.app().captureHolder(), nullptr);
    // The drag's last track event (8) was still queued; the restored 4 comes after it. The
    // end-track carries the knob's centre: there is no release position.
    std::vector<std::string> expected{"callback EndTrack position pair {8, 8}",
                                      "method EndTrack position pair {8, 8}"};
    for (int index : {8, 4}) {
        for (const std::string& line : trackOnly(index))
            expected.push_back(line);
    }
    EXPECT_EQ(slider->log, expected);
    EXPECT_TRUE(showsOnTick(4, true)) << "raised knob back on tick 4";

    slider->log.clear();
    t.move(knobX + 40, 179);
    t.release(knobX + 40, 179);
    handleAll(t);
    EXPECT_EQ(slider->EditBuffer(), 4);
    EXPECT_TRUE(slider->log.empty());

    // Once the drag is over the keys count again.
    t.key(Key::Right);
    handleAll(t);
    EXPECT_EQ(slider->EditBuffer(), 5);
}

// The wheel goes by the pointer, not the focus: over the knob or the track, focused or not.
TEST_F(SliderKeysTest, TheWheelMovesTheSliderUnderThePointer) {
    struct Case {
        const char* what;
        int x;
        int right;
        int up;
        int expected;
    };
    const Case cases[] = {
        {"up over the track", 180, 0, 1, 6},
        {"down over the track", 180, 0, -1, 4},
        {"right over the knob", 146, 1, 0, 6},
        {"left over the knob", 146, -1, 0, 4},
        {"three notches up", 120, 0, 3, 8},
        {"clamped at the top", 120, 0, 20, 10},
        {"clamped at the bottom", 120, 0, -9, 1},
        // Numbers a program or a replay may send: a turn of any size stops at the end it
        // turns to, never wraps round to the other.
        {"INT_MAX notches up", 120, 0, INT_MAX, 10},
        {"INT_MIN notches up", 120, 0, INT_MIN, 1},
        {"INT_MAX right and INT_MAX up", 120, INT_MAX, INT_MAX, 10},
        {"INT_MIN left and INT_MIN down", 120, INT_MIN, INT_MIN, 1},
        {"INT_MAX right and INT_MIN up: one down", 120, INT_MAX, INT_MIN, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startOn(5);
        t.wheel(c.x, 179, c.right, c.up);
        handleAll(t);
        EXPECT_EQ(slider->EditBuffer(), c.expected);
        EXPECT_EQ(slider->log, trackOnly(c.expected));
        EXPECT_FALSE(slider->hasFocus());
        EXPECT_TRUE(showsOnTick(c.expected, false));
    }
    // Beside the slider the wheel turns nothing.
    startOn(5);
    t.wheel(250, 179, 0, 1);
    handleAll(t);
    EXPECT_EQ(slider->EditBuffer(), 5);
    EXPECT_TRUE(slider->log.empty());
}

// A wheel event handed straight to the slider may carry any number of notches: huge ones stop
// at the end they turn to, and ones that are no number at all turn nothing.
TEST_F(SliderKeysTest, AWheelEventOfAnySizeStaysOnTheTrack) {
    struct Case {
        const char* what;
        PositionPair notches;
        int expected;
    };
    const double infinity = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"2147483647 up", {0, 2147483647.0}, 10},
        {"-2147483648 up", {0, -2147483648.0}, 1},
        {"1e300 right", {1e300, 0}, 10},
        {"infinitely far down", {0, -infinity}, 1},
        {"up and down without end", {infinity, -infinity}, 5},
        {"not a number", {0, std::numeric_limits<double>::quiet_NaN()}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startOn(5);
        slider->HandleEvent(MouseWheel, PositionPair{20, 20}, c.notches);
        handleAll(t);
        EXPECT_EQ(slider->EditBuffer(), c.expected);
        EXPECT_EQ(slider->log,
                  c.expected == 5 ? std::vector<std::string>{} : trackOnly(c.expected));
        EXPECT_TRUE(showsOnTick(c.expected, false));
    }
}

// Tab goes through the sliders in creation order and wraps round, Shift+Tab backwards; hidden
// sliders and sliders their owner keeps out are skipped, and so is every thumb.
TEST(FocusTest, TabFollowsCreationOrderAndSkipsWhatCannotTakeTheFocus) {
    TestApp t;
    std::vector<std::unique_ptr<TevSlider>> sliders;
    for (int i = 0; i < 4; ++i) {
        sliders.push_back(
            TevSlider::New(nullptr, nullptr, PositionPair{10.0 + 110 * i, 10}, SizePair{100, 40}));
        sliders.back()->Create();
    }
    sliders[1]->AcceptsFocus = false;
    auto focusedAfter = [&](Key key, KeyModifiers modifiers = {}) {
        t.key(key, modifiers);
        handleAll(t);
        for (std::size_t i = 0; i < sliders.size(); ++i) {
            if (sliders[i]->hasFocus())
                return static_cast<int>(i);
        }
        return -1;
    };
    EXPECT_EQ(focusedAfter(Key::Tab), 0);
    EXPECT_EQ(focusedAfter(Key::Tab), 2);
    EXPECT_EQ(focusedAfter(Key::Tab), 3);
    EXPECT_EQ(focusedAfter(Key::Tab), 0) << "wraps round";
    EXPECT_EQ(focusedAfter(Key::Tab, kShift), 3) << "Shift+Tab wraps back";
    EXPECT_EQ(focusedAfter(Key::Tab, kShift), 2);

    // Hiding the focused slider takes the focus away; Tab then starts from the first.
    sliders[2]->Hide();
    EXPECT_EQ(t.app().focusHolder(), nullptr);
    EXPECT_EQ(focusedAfter(Key::Tab), 0);
    EXPECT_EQ(focusedAfter(Key::Tab), 3) << "the hidden one is skipped";
    sliders[2]->Show();
    EXPECT_EQ(focusedAfter(Key::Tab), 0);

    // A slider destroyed while it holds the focus leaves none behind.
    sliders[0].reset();
    EXPECT_EQ(t.app().focusHolder(), nullptr);
    // Without a focus a key goes to the application window, and moves no slider.
    t.key(Key::End);
    MessageParam mp1;
    MessageParam mp2;
    Window* target = nullptr;
    EXPECT_EQ(t.app().next(mp1, mp2, target), KeyboardKeyDown);
    EXPECT_EQ(target, &t.window());
    EXPECT_EQ(sliders[3]->EditBuffer(), 1);
}

// A control nested in another loses the focus when the outer one is destroyed: it leaves the
// tree with it and must not keep the keys.
TEST(FocusTest, DestroyingAWindowTakesTheFocusFromWhatLiesInsideIt) {
    TestApp t;
    auto outer = TevSlider::New(nullptr, nullptr, PositionPair{100, 100}, SizePair{300, 200});
    outer->Create();
    outer->AcceptsFocus = false;
    auto inner = TevSlider::New(outer.get(), nullptr, PositionPair{10, 150}, SizePair{100, 40});
    inner->Create();
    t.key(Key::Tab);
    handleAll(t);
    ASSERT_TRUE(inner->hasFocus());
    outer.reset();
    EXPECT_EQ(t.app().focusHolder(), nullptr);
    EXPECT_FALSE(inner->hasFocus());
}

// A press gives the focus to the slider pressed, also through its knob, and a press outside
// any slider leaves it where it was.
TEST(FocusTest, APressFocusesTheSliderPressed) {
    TestApp t;
    auto first = TevSlider::New(nullptr, nullptr, PositionPair{100, 200}, SizePair{100, 40});
    first->Create();
    auto second = TevSlider::New(nullptr, nullptr, PositionPair{100, 100}, SizePair{100, 40});
    second->Create();
    t.click(150, deviceRow(100) - 5);  // the second track
    handleAll(t);
    EXPECT_TRUE(second->hasFocus());
    t.click(110, 179);  // the first knob
    handleAll(t);
    EXPECT_TRUE(first->hasFocus());
    t.click(500, 50);  // the application window
    handleAll(t);
    EXPECT_TRUE(first->hasFocus());
    EXPECT_FALSE(first->showsFocus());
}

// The mark shows once Tab or a key has moved or used the focus, and a press hides it, with
// the knob and the groove as they were.
TEST_F(SliderKeysTest, TheFocusMarkShowsAfterAKeyAndHidesAfterAPress) {
    EXPECT_TRUE(showsOnTick(1, false));
    focusWithTab();
    EXPECT_TRUE(showsOnTick(1, true));
    t.click(130, 179);  // the track, cell 3
    handleAll(t);
    EXPECT_TRUE(slider->hasFocus());
    EXPECT_TRUE(showsOnTick(3, false));
    t.key(Key::Right);
    handleAll(t);
    EXPECT_TRUE(showsOnTick(4, true));
    // The mark moves with the focus.
    auto other = TevSlider::New(nullptr, nullptr, PositionPair{300, 200}, SizePair{100, 40});
    other->Create();
    t.key(Key::Tab);
    handleAll(t);
    EXPECT_TRUE(showsOnTick(4, false));
    EXPECT_TRUE(
        horizontalLook(100, 40, 10, 1, RaisedKnobBitmap).focusMark().matches(t.paint(), 300, 199));
}

// The window losing the desktop's keyboard focus hides the mark, and its return shows it again
// where it was; a session that never used the keyboard shows and repaints nothing for either.
TEST_F(SliderKeysTest, TheFocusMarkHidesWhileTheWindowLacksTheFocus) {
    auto windowFocus = [&](bool focused) {
        t.driver().pushInput(
            {focused ? InputEvent::Kind::FocusGained : InputEvent::Kind::FocusLost, 0, 0});
        handleAll(t);
    };
    // Mouse only: the focus going and coming changes no pixel.
    t.click(130, 179);
    handleAll(t);
    ASSERT_TRUE(showsOnTick(3, false));
    Surface& frame = t.driver().frame();
    frame.fillRect({100, 160, 100, 40}, Rgb{255, 0, 0}, Region(DeviceRect{100, 160, 100, 40}));
    windowFocus(false);
    windowFocus(true);
    EXPECT_EQ(t.paint().rgbAt(100, 199), (Rgb{255, 0, 0})) << "nothing was repainted";
    slider->InvalidateRect(Rect{0, 0, 100, 40});
    EXPECT_TRUE(showsOnTick(3, false));

    t.key(Key::Right);
    handleAll(t);
    ASSERT_TRUE(showsOnTick(4, true));
    windowFocus(false);
    EXPECT_TRUE(showsOnTick(4, false)) << "the mark goes with the window's focus";
    EXPECT_TRUE(slider->hasFocus()) << "the keyboard focus stays on the slider";
    windowFocus(true);
    EXPECT_TRUE(showsOnTick(4, true)) << "the mark comes back with it";
    // Hidden by a press while the window had the focus, it stays hidden when the focus
    // goes and comes back.
    t.click(134, 179);  // the knob on tick 4
    handleAll(t);
    ASSERT_TRUE(showsOnTick(4, false));
    windowFocus(false);
    windowFocus(true);
    EXPECT_TRUE(showsOnTick(4, false));
}

// A repaint of part of a focused slider draws the mark only within that part.
TEST_F(SliderKeysTest, TheFocusMarkIsCutToTheRepaintedArea) {
    focusWithTab();
    t.paint();
    Surface& frame = t.driver().frame();
    frame.fillRect({100, 160, 100, 40}, Rgb{255, 0, 0}, Region(DeviceRect{100, 160, 100, 40}));
    slider->InvalidateRect(Rect{0, 0, 4, 4});
    const Surface& painted = t.paint();
    // Inside the repainted corner the mark's pixels are back; beyond its one-pixel margin the
    // sentinel stays.
    EXPECT_EQ(painted.pixel(100, 199), 0x000000u);
    EXPECT_EQ(painted.pixel(102, 199), 0x000000u);
    EXPECT_EQ(painted.pixel(101, 199), 0xC0C0C0u);
    EXPECT_EQ(painted.rgbAt(120, 199), (Rgb{255, 0, 0}));
    EXPECT_EQ(painted.rgbAt(100, 170), (Rgb{255, 0, 0}));
}

}  // namespace
}  // namespace tev
