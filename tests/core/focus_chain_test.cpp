#include "runtime/focus_chain.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/test_app.hpp"
#include "tev/event_codes.hpp"
#include "tev/tev_static.hpp"

namespace tev {
namespace {

KeyModifiers withShift() {
    KeyModifiers held;
    held.shift = true;
    return held;
}

KeyModifiers withCtrl() {
    KeyModifiers held;
    held.ctrl = true;
    return held;
}

// A chain of its own over the test application's window: three panels that take the focus,
// the middle one with a child that does not, and a hidden one that is skipped.
class FocusChainTest : public ::testing::Test {
  protected:
    FocusChainTest() {
        for (int i = 0; i < 3; ++i) {
            panels.push_back(panel(nullptr, PositionPair{10.0 + 50 * i, 10}, true));
        }
        knob = panel(panels[1].get(), PositionPair{2, 2}, false);
        hidden = panel(nullptr, PositionPair{200, 10}, true);
        hidden->Hide();
    }
    std::unique_ptr<TevStatic> panel(Window* parent, PositionPair pos, bool focusable) {
        auto p = TevStatic::New(parent, nullptr, pos, SizePair{40, 20});
        p->AcceptsFocus = focusable;
        p->Create();
        return p;
    }
    void key(Key key, KeyModifiers held = {}) {
        routed = chain.routeKey(InputEvent::keyPress(key, held), false);
    }

    testing::TestApp t;
    std::vector<DeviceRect> damaged;
    FocusChain chain{t.window(), [this](const Region& area) { damaged.push_back(area.extents()); }};
    std::vector<std::unique_ptr<TevStatic>> panels;
    std::unique_ptr<TevStatic> knob;
    std::unique_ptr<TevStatic> hidden;
    std::optional<PostedEvent> routed;
};

TEST_F(FocusChainTest, TabWalksTheShowingControlsInCreationOrderAndWraps) {
    const KeyModifiers shift = withShift();
    struct Step {
        Key key;
        KeyModifiers held;
        int expected;
    };
    const Step steps[] = {
        {Key::Tab, {}, 0}, {Key::Tab, {}, 1},    {Key::Tab, {}, 2},
        {Key::Tab, {}, 0}, {Key::Tab, shift, 2}, {Key::Tab, shift, 1},
    };
    int index = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(index++);
        key(step.key, step.held);
        EXPECT_FALSE(routed) << "Tab is no event of its own";
        EXPECT_EQ(chain.holder(), panels[static_cast<std::size_t>(step.expected)].get());
        EXPECT_TRUE(chain.shown());
    }
    // From no focus, Shift+Tab starts at the last control.
    chain.dropWithin(*panels[1]);
    key(Key::Tab, shift);
    EXPECT_EQ(chain.holder(), panels[2].get());
    // No Tab moves the focus during a drag.
    chain.routeKey(InputEvent::keyPress(Key::Tab), true);
    EXPECT_EQ(chain.holder(), panels[2].get());
}

TEST_F(FocusChainTest, KeysGoToTheHolderOrElseToTheWindow) {
    key(Key::Right);
    ASSERT_TRUE(routed);
    EXPECT_EQ(routed->code, KeyboardKeyDown);
    EXPECT_EQ(routed->target, &t.window());
    key(Key::Tab);
    key(Key::Right, withCtrl());
    EXPECT_EQ(routed->target, panels[0].get());
    EXPECT_EQ(routed->mp1, MessageParam(static_cast<double>(Key::Right)));
    EXPECT_EQ(routed->mp2, MessageParam(withCtrl().toBits()));
    // The key code and the modifiers' bits travel as integers, read back exactly.
    EXPECT_TRUE(routed->mp1.isInteger());
    EXPECT_TRUE(routed->mp2.isInteger());
    EXPECT_EQ(routed->mp1.asInt("key"), static_cast<int>(Key::Right));
}

// A press gives the focus to the nearest control that takes it and hides the mark; only the
// mark appearing or going damages anything, so a session with the mouse alone repaints nothing.
TEST_F(FocusChainTest, APressFocusesTheNearestTakerAndOnlyTheMarkDamages) {
    chain.pressed(knob.get());
    EXPECT_EQ(chain.holder(), panels[1].get());
    EXPECT_FALSE(chain.shown());
    chain.pressed(panels[2].get());
    chain.pressed(nullptr);
    EXPECT_EQ(chain.holder(), panels[2].get()) << "a press on nothing keeps the focus";
    EXPECT_TRUE(damaged.empty());

    key(Key::Left);  // the keyboard is used: the mark shows on the holder
    ASSERT_EQ(damaged.size(), 1u);
    EXPECT_EQ(damaged[0], panels[2]->deviceRect());
    chain.pressed(panels[0].get());  // the mark goes from 2; 0 is focused without it
    ASSERT_EQ(damaged.size(), 2u);
    EXPECT_EQ(damaged[1], panels[2]->deviceRect());
}

TEST_F(FocusChainTest, HidingOrDestroyingTheHolderOrItsParentDropsTheFocus) {
    chain.pressed(knob.get());
    chain.dropWithin(*knob);
    EXPECT_EQ(chain.holder(), panels[1].get()) << "a child going leaves its parent focused";
    chain.dropWithin(t.window());
    EXPECT_EQ(chain.holder(), nullptr);
}

}  // namespace
}  // namespace tev
