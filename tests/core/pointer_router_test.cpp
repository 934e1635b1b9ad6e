/*
 * Checks how the pointer router turns pointer input at device pixels into events for the window
 * under the pointer. The event it returns is delivered at once, while a click it derives goes into
 * the queue passed to it. Each test routes a press, release, move or wheel event, then checks the
 * event's code, target and window-local position. Capture is taken with setCapture, and forget
 * clears a window that the router held as the capture holder or as a pressed window.
 */
#include "runtime/pointer_router.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "runtime/event_queue.hpp"
#include "runtime/focus_chain.hpp"
#include "tev/event_codes.hpp"
#include "tev/offscreen.hpp"
#include "tev/tev_crt.hpp"
#include "tev/tev_static.hpp"

namespace tev {
namespace {

using Kind = InputEvent::Kind;

// A window tree of its own, with no application: the application window and two panels,
// `lower` at device x 100..139 and `upper` overlapping its right half at x 120..159, both on
// device rows 300..319 (window y 80..99).
class PointerRouterTest : public ::testing::Test {
  protected:
    PointerRouterTest() {
        lower = panel(PositionPair{100, 80});
        upper = panel(PositionPair{120, 80});
    }
    std::unique_ptr<TevStatic> panel(PositionPair pos) {
        auto p = TevStatic::New(&root, nullptr, pos, SizePair{40, 20});
        p->Create();
        return p;
    }
    // Builds the input event from a kind and a device position. The router answers the event to
    // deliver, or nothing, and may post a derived click into `queue`.
    std::optional<PostedEvent> route(Kind kind, int x, int y) {
        return router.route({kind, x, y}, queue);
    }

    TevCrt root{"router"};
    OffscreenBackend backend;
    // The focus chain's callback takes a region and does nothing with it in these tests.
    FocusChain focus{root, [](const Region&) {}};
    PointerRouter router{root, backend, focus};
    EventQueue queue;
    std::unique_ptr<TevStatic> lower;
    std::unique_ptr<TevStatic> upper;
};

TEST_F(PointerRouterTest, TheTopmostWindowGetsTheEventInItsOwnCoordinates) {
    struct Case {
        const char* name;
        int x;
        int y;
        const Window* target;
        PositionPair local;
    };
    // Window y counts up from the bottom. Device row 310 is window y 399 - 310 = 89, so `lower`
    // (window y 80) sees y 9, while x only subtracts the panel's left edge: 105 - 100 = 5.
    const Case cases[] = {
        {"lower only", 105, 310, lower.get(), {5, 9}},
        {"overlap: upper wins", 125, 300, upper.get(), {5, 19}},
        {"upper only", 159, 319, upper.get(), {39, 0}},
        {"beside both: the window", 99, 310, &root, {99, 89}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto event = route(Kind::Move, c.x, c.y);
        ASSERT_TRUE(event);
        EXPECT_EQ(event->code, MouseMotion);
        EXPECT_EQ(event->target, c.target);
        EXPECT_EQ(event->mp1, MessageParam(c.local));
    }
    EXPECT_FALSE(route(Kind::Move, 700, 10)) << "outside the window concerns no window";
}

TEST_F(PointerRouterTest, APressAndAReleaseOnOneWindowMakeAClickQueuedFirst) {
    // An event of code 1 is queued before the press. The click must still be taken ahead of it,
    // and it is the one event left at the end.
    queue.post({1, {}, {}, &root});
    ASSERT_EQ(route(Kind::Press, 105, 310)->code, MouseLeftDown);
    const auto release = route(Kind::Release, 106, 311);
    EXPECT_EQ(release->code, MouseLeftUp);
    const PostedEvent click = std::get<PostedEvent>(queue.take());
    EXPECT_EQ(click.code, MouseLeftClick);
    EXPECT_EQ(click.target, lower.get());
    // The click carries the release's position, not the press's: 106 - 100 = 6 and 399 - 311 - 80
    // = 8.
    EXPECT_EQ(click.mp1, MessageParam(PositionPair{6, 8}));
    // A press on one window and a release on another make no click.
    route(Kind::Press, 105, 310);
    route(Kind::Release, 150, 310);
    EXPECT_EQ(queue.size(), 1u);
}

TEST_F(PointerRouterTest, TheCaptureHolderGetsEveryEventUntilItsDragEnds) {
    route(Kind::Press, 105, 310);
    ASSERT_TRUE(router.setCapture(*lower, true));
    EXPECT_TRUE(backend.captureHeld());
    // Over the other panel and far outside the window, still the holder's, in its coordinates.
    for (const auto& [x, y] : {std::pair{150, 310}, std::pair{-500, 900}}) {
        const auto event = route(Kind::Move, x, y);
        EXPECT_EQ(event->target, lower.get());
        // The holder's coordinates are not clamped to it. (-500, 900) gives x -500 - 100 = -600
        // and y 319 - 900 = -581, which the forced release below repeats.
        EXPECT_EQ(event->mp1, MessageParam(PositionPair{x - 100.0, 319.0 - y}));
    }
    EXPECT_FALSE(router.setCapture(*upper, false)) << "only the holder gives it back";
    // The system takes the mouse away: one release at the last position, then none.
    const auto release = router.releaseCapture();
    ASSERT_TRUE(release);
    EXPECT_EQ(release->code, MouseLeftUp);
    EXPECT_EQ(release->target, lower.get());
    EXPECT_EQ(release->mp1, MessageParam(PositionPair{-600, -581}));
    EXPECT_EQ(router.captureHolder(), nullptr);
    EXPECT_FALSE(backend.captureHeld());
    EXPECT_FALSE(router.releaseCapture());
}

TEST_F(PointerRouterTest, AHolderThatGoesAwayLeavesNoCaptureBehind) {
    route(Kind::Press, 125, 310);
    router.setCapture(*upper, true);
    router.forget(*upper);
    upper.reset();
    EXPECT_EQ(router.captureHolder(), nullptr);
    EXPECT_FALSE(backend.captureHeld());
    // With `upper` gone, device x 125 lies on `lower` only, so the release goes there.
    EXPECT_EQ(route(Kind::Release, 125, 310)->target, lower.get());
    EXPECT_TRUE(queue.empty()) << "the press went with its window: no click";
}

TEST_F(PointerRouterTest, TheWheelTurnsWhatLiesUnderThePointerAndNothingDuringADrag) {
    const auto wheel = router.route(InputEvent::wheel(105, 310, 0, -2), queue);
    ASSERT_TRUE(wheel);
    EXPECT_EQ(wheel->code, MouseWheel);
    EXPECT_EQ(wheel->target, lower.get());
    EXPECT_EQ(wheel->mp2, MessageParam(PositionPair{0, -2}));
    // A wheel event of zero notches in both directions routes nothing.
    EXPECT_FALSE(router.route(InputEvent::wheel(105, 310, 0, 0), queue));
    router.setCapture(*upper, true);
    // While `upper` holds the capture, the wheel routes nothing, even over `lower`.
    EXPECT_FALSE(router.route(InputEvent::wheel(105, 310, 1, 0), queue));
}

}  // namespace
}  // namespace tev
