// Misuse of the slider by a program is a catchable RuntimeError that names the operation and
// the value, raised before anything changes: the slider keeps its value, its thumb and its
// pixels, and the program may go on.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/test_app.hpp"
#include "tev/keys.hpp"
#include "tev/runtime_error.hpp"
#include "tev/tevslid.hpp"

namespace tev {
namespace {

using testing::TestApp;

std::unique_ptr<TevSlider> demoSlider() {
    return TevSlider::New(nullptr, nullptr, PositionPair{100, 200}, SizePair{100, 40});
}

// The slider's pixels as device colors, to show that a refused call changed nothing on screen.
std::vector<std::uint32_t> sliderPixels(TestApp& t, const TevSlider& slider) {
    const Surface& frame = t.paint();
    const DeviceRect area = slider.deviceRect();
    std::vector<std::uint32_t> pixels;
    for (int y = area.y; y < area.y + area.height; ++y) {
        for (int x = area.x; x < area.x + area.width; ++x) {
            pixels.push_back(frame.pixel(x, y));
        }
    }
    return pixels;
}

// Calls `action`, expects a RuntimeError, and answers its message ("" when none came).
template <class Action>
std::string errorOf(Action&& action, const std::string& operation) {
    try {
        action();
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.operation(), operation);
        return e.what();
    }
    ADD_FAILURE() << "no RuntimeError";
    return "";
}

// Every misuse of the slider in one table. Each is a RuntimeError naming the operation and the
// value, raised before anything changes: a created slider keeps its value, its pixels and the
// queue as they were; an uncreated one stays uncreated, outside the window, and can still be
// created once the program puts its mistake right.
TEST(SliderMisuseTest, MisuseIsAClearErrorThatChangesNothing) {
    enum class Slider { Created, Uncreated };
    struct Case {
        const char* name;
        Slider slider;
        std::function<void(TevSlider&)> action;
        const char* operation;
        std::string message;
    };
    const auto ticks = [](int count) {
        return [count](TevSlider& s) {
            s.Ticks = count;
            s.Create();
        };
    };
    const auto setEditBuffer = [](int index) {
        return [index](TevSlider& s) { s.SetEditBuffer(index); };
    };
    const auto positionEvent = [](MessageParam mp1) {
        return [mp1](TevSlider& s) { s.HandleEvent(SliderPositionEvent, mp1); };
    };
    const std::string fewTicks = "Create: a slider needs at least 2 ticks, Ticks is ";
    const std::string manyTicks = "Create: a slider has at most 10000 ticks, Ticks is ";
    const std::string outside = " is outside 1 to 10";
    const std::string afterCreate = "must be set before Create (the control was created with ";
    const std::string notPosition =
        "slider position event: expected a position pair message parameter, got ";
    const Case cases[] = {
        {"one tick", Slider::Uncreated, ticks(1), "Create", fewTicks + "1"},
        {"no ticks", Slider::Uncreated, ticks(0), "Create", fewTicks + "0"},
        {"negative ticks", Slider::Uncreated, ticks(-3), "Create", fewTicks + "-3"},
        {"one tick too many", Slider::Uncreated, ticks(TevSlider::MaxTicks + 1), "Create",
         manyTicks + "10001"},
        {"INT_MAX ticks", Slider::Uncreated, ticks(INT_MAX), "Create",
         manyTicks + std::to_string(INT_MAX)},
        {"SetEditBuffer before Create", Slider::Uncreated, setEditBuffer(1), "SetEditBuffer",
         "SetEditBuffer: the slider has not been created"},
        {"position before Create", Slider::Uncreated, positionEvent(PositionPair{1, 1}),
         "slider position event", "slider position event: the slider has not been created"},
        {"index 0", Slider::Created, setEditBuffer(0), "SetEditBuffer",
         "SetEditBuffer: tick index 0" + outside},
        {"index 11", Slider::Created, setEditBuffer(11), "SetEditBuffer",
         "SetEditBuffer: tick index 11" + outside},
        {"index -1", Slider::Created, setEditBuffer(-1), "SetEditBuffer",
         "SetEditBuffer: tick index -1" + outside},
        {"index INT_MIN", Slider::Created, setEditBuffer(INT_MIN), "SetEditBuffer",
         "SetEditBuffer: tick index " + std::to_string(INT_MIN) + outside},
        {"index INT_MAX", Slider::Created, setEditBuffer(INT_MAX), "SetEditBuffer",
         "SetEditBuffer: tick index " + std::to_string(INT_MAX) + outside},
        {"SetThumb 12", Slider::Created, [](TevSlider& s) { s.SetThumb(12); }, "SetThumb",
         "SetThumb: tick index 12" + outside},
        // The settings that Create lays the track out by are refused after it, whatever the
        // value: the slider keeps the track, the marks and the thumb it was created with.
        {"Ticks lowered after Create", Slider::Created, [](TevSlider& s) { s.Ticks = 3; }, "Ticks",
         "Ticks: " + afterCreate + "10, and cannot take 3 afterwards)"},
        {"Ticks raised after Create", Slider::Created, [](TevSlider& s) { s.Ticks = 20; }, "Ticks",
         "Ticks: " + afterCreate + "10, and cannot take 20 afterwards)"},
        {"Ticks set again after Create", Slider::Created, [](TevSlider& s) { s.Ticks = 10; },
         "Ticks", "Ticks: " + afterCreate + "10, and cannot take 10 afterwards)"},
        {"Vertical after Create", Slider::Created, [](TevSlider& s) { s.Vertical = true; },
         "Vertical", "Vertical: " + afterCreate + "false, and cannot take true afterwards)"},
        {"a smaller size after Create", Slider::Created,
         [](TevSlider& s) {
             s.SetSize({60, 20});
         },
         "SetSize",
         "SetSize: the size of this control must be set before Create (it was created {100, 40}, "
         "and cannot take {60, 20} afterwards)"},
        {"a larger size after Create, through the base class", Slider::Created,
         [](TevSlider& s) {
             static_cast<TevStatic&>(s).SetSize({300, 80});
         },
         "SetSize",
         "SetSize: the size of this control must be set before Create (it was created {100, 40}, "
         "and cannot take {300, 80} afterwards)"},
        {"position unset", Slider::Created, positionEvent({}), "slider position event",
         notPosition + "unset"},
        {"position as a tick index", Slider::Created, positionEvent(3), "slider position event",
         notPosition + "number 3"},
        {"position as a size pair", Slider::Created, positionEvent(SizePair{16, 16}),
         "slider position event", notPosition + "size pair {16, 16}"},
        {"position as a rectangle", Slider::Created, positionEvent(Rect{0, 0, 5, 5}),
         "slider position event", notPosition + "rectangle {0, 0, 5, 5}"},
    };

    TestApp t;
    const auto created = demoSlider();
    created->Create().SetEditBuffer(4);
    t.dispatchAll();
    const std::vector<std::uint32_t> before = sliderPixels(t, *created);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.slider == Slider::Created) {
            EXPECT_EQ(errorOf([&] { c.action(*created); }, c.operation), c.message);
            EXPECT_EQ(created->Ticks, 10);
            EXPECT_FALSE(created->Vertical);
            EXPECT_EQ(created->CurrentSize(), (SizePair{100, 40}));
            EXPECT_EQ(created->EditBuffer(), 4);
            EXPECT_FALSE(t.app().hasPending()) << "a track event was posted";
            EXPECT_EQ(sliderPixels(t, *created), before) << "the refused call moved the thumb";
            continue;
        }
        const auto fresh = demoSlider();
        EXPECT_EQ(errorOf([&] { c.action(*fresh); }, c.operation), c.message);
        EXPECT_FALSE(fresh->isCreated());
        EXPECT_EQ(fresh->SetParent(), nullptr) << "the refused slider stayed in the window";
        EXPECT_FALSE(fresh->EditBuffer());
        EXPECT_FALSE(t.app().hasPending());
        // Nothing was half made: with a sound Ticks the same slider is created as usual.
        fresh->Ticks = 10;
        fresh->Create().SetEditBuffer(10);
        EXPECT_EQ(fresh->EditBuffer(), 10);
    }
}

// The bounds themselves are accepted: two ticks are the fewest that make a track (one at each
// end), MaxTicks the most.
TEST(SliderMisuseTest, TheBoundsOfTicksAreAccepted) {
    TestApp t;
    for (const int ticks : {2, TevSlider::MaxTicks}) {
        SCOPED_TRACE("Ticks = " + std::to_string(ticks));
        const auto slider = demoSlider();
        slider->Ticks = ticks;
        slider->Create().SetEditBuffer(ticks);
        EXPECT_EQ(slider->EditBuffer(), ticks);
    }
}

// A slider whose own step of Create fails after its window was made: SetThumb raises the
// first time it is called.
class FailingOnceSlider : public TevSlider {
  public:
    bool failNext = true;
    TevSlider& SetThumb(int nIndex) override {
        if (std::exchange(failNext, false)) {
            throw RuntimeError("SetThumb", "failed on purpose");
        }
        return TevSlider::SetThumb(nIndex);
    }
};

TEST(SliderMisuseTest, CreateThatFailsHalfwayLeavesTheSliderAsBeforeTheCall) {
    TestApp t;
    const auto reference = demoSlider();
    reference->Create();
    const std::vector<std::uint32_t> expected = sliderPixels(t, *reference);
    reference->Hide();
    t.paint();

    auto slider =
        tev::New<FailingOnceSlider>(nullptr, nullptr, PositionPair{100, 200}, SizePair{100, 40});
    EXPECT_EQ(errorOf([&] { slider->Create(); }, "SetThumb"), "SetThumb: failed on purpose");
    EXPECT_FALSE(slider->isCreated());
    EXPECT_FALSE(slider->EditBuffer());
    EXPECT_EQ(t.window().children().size(), 1u) << "the failed slider stayed in the window";
    EXPECT_TRUE(slider->children().empty()) << "the failed slider kept a knob in its window";
    // A second Create succeeds and shows exactly what a slider created at once shows.
    slider->Create();
    EXPECT_EQ(slider->EditBuffer(), 1);
    EXPECT_EQ(sliderPixels(t, *slider), expected);
}

TEST(SliderMisuseTest, AParentCycleIsRefusedAndNoWalkOfTheTreeHangs) {
    TestApp t;
    const auto outer = demoSlider();
    const auto inner = demoSlider();
    // inner is created inside outer, which has no window yet; outer may not then be created
    // inside inner.
    inner->Create(outer.get());
    EXPECT_EQ(errorOf([&] { outer->Create(inner.get()); }, "Create"),
              "Create: a control cannot be put inside one of its own children (the parents "
              "would form a cycle)");
    EXPECT_FALSE(outer->isCreated());
    EXPECT_EQ(outer->SetParent(), nullptr);
    EXPECT_EQ(errorOf([&] { outer->Create(outer.get()); }, "Create"),
              "Create: a control cannot be its own parent");
    // Walks up the tree still end, and outer can be made in the window as usual.
    EXPECT_FALSE(inner->isShowing());
    outer->Create();
    EXPECT_TRUE(inner->isShowing());
    t.paint();
}

// After a refused change of Ticks the slider goes on as created: the last cell still selects
// tick 10, End goes to tick 10, and Track hears of nothing else.
TEST(SliderMisuseTest, RefusedSettingsLeaveTheTrackAsCreated) {
    TestApp t;
    const auto slider = demoSlider();
    slider->Create().SetEditBuffer(4);
    std::vector<int> ticks;
    slider->onTrack([&](int tick, TevSlider&) { ticks.push_back(tick); });
    EXPECT_THROW(slider->Ticks = 3, RuntimeError);
    EXPECT_THROW(slider->Ticks = 20, RuntimeError);
    slider->HandleEvent(SliderPositionEvent, PositionPair{95, 20});
    t.dispatchAll();
    slider->SetEditBuffer(4);
    slider->KeyDown(Key::End, {});
    t.dispatchAll();
    EXPECT_EQ(ticks, (std::vector<int>{10, 10}));
    EXPECT_EQ(slider->EditBuffer(), 10);
}

// The same event through the queue, as a program's event loop meets it.
TEST(SliderMisuseTest, PositionEventWithoutAPositionPairFailsWhereTheLoopDispatchesIt) {
    TestApp t;
    const auto slider = demoSlider();
    slider->Create();
    PostAppEvent(SliderPositionEvent, 3, {}, slider.get());
    EXPECT_EQ(errorOf([&] { t.dispatchAll(); }, "slider position event"),
              "slider position event: expected a position pair message parameter, got number 3");
    // The program may catch the error and go on: the slider still works.
    t.click(190, 180);
    t.dispatchAll();
    EXPECT_EQ(slider->EditBuffer(), 10);
}

}  // namespace
}  // namespace tev
