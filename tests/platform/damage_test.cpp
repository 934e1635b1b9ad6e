// The paint pass repaints what changed on screen and nothing more: drawing that repeats what
// is there, and moves that land on the same pixels, leave no damage; yet whatever really
// changes is still shown.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/test_app.hpp"
#include "tev/graphics.hpp"
#include "tev/runtime_error.hpp"
#include "tev/tev_crt.hpp"
#include "tev/tev_static.hpp"

namespace tev::testing {
namespace {

// The colors of a device area, row by row.
std::vector<Rgb> pixelsOf(const Surface& frame, const DeviceRect& area) {
    std::vector<Rgb> pixels;
    for (int y = area.y; y < area.y + area.height; ++y) {
        for (int x = area.x; x < area.x + area.width; ++x) {
            pixels.push_back(frame.rgbAt(x, y));
        }
    }
    return pixels;
}

class DamageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetColor("N/W");
        Scroll();
        app.paint();
    }

    void write(int row, int column, std::string_view text) {
        DevPos(row, column);
        DevOut(text);
    }

    TestApp app;
};

TEST_F(DamageTest, TextWrittenAgainRepaintsOnlyTheCellsThatChange) {
    write(3, 10, "R/G/B    127.50");
    app.paint();

    write(3, 10, "R/G/B    127.50");
    EXPECT_EQ(app.driver().repaint(), 0) << "the same text again";

    write(3, 10, "R/G/B    153.00");
    EXPECT_EQ(app.driver().repaint(), 3 * 8 * 16) << "three characters differ: 2, 7 and 5";
}

TEST_F(DamageTest, TextWrittenOverGraphicsShowsAgain) {
    // The cell is known to hold "A"; a black box then covers it. Writing "A" again must not
    // take the remembered cell for what the screen shows.
    write(0, 0, "A");
    const DeviceRect cell = TevCrt::cellsRect(0, 0, 1);
    const std::vector<Rgb> letter = pixelsOf(app.paint(), cell);

    PresSpace& ps = app.window().presSpace();
    GraBox(ps, {0, TevCrt::PixelHeight - 16}, {7, TevCrt::PixelHeight - 1}, 1);
    ASSERT_NE(pixelsOf(app.paint(), cell), letter) << "the box covers the letter";

    write(0, 0, "A");
    EXPECT_EQ(pixelsOf(app.paint(), cell), letter);
}

// The application window's drawing where nothing covers it goes straight into the frame: it is
// presented as it is, with nothing to repaint.
TEST_F(DamageTest, TheSameBoxAgainShowsNothingAndANewColorPresentsTheBox) {
    PresSpace& ps = app.window().presSpace();
    GraBox(ps, {300, 100}, {349, 139}, 1);
    app.paint();
    const long long presentedBefore = app.backend().pixelsPresented();

    GraBox(ps, {300, 100}, {349, 139}, 1);
    EXPECT_EQ(app.driver().repaint(), 0);
    EXPECT_EQ(app.backend().pixelsPresented(), presentedBefore) << "the same box again";

    ps.setColorIndex(ps.maxColorIndex(), {255, 0, 0});
    AttributeArray attributes = Array(5);
    attributes[area::Color] = ps.maxColorIndex();
    ps.setAttrArea(attributes);
    GraBox(ps, {300, 100}, {349, 139}, 1);
    EXPECT_EQ(app.driver().repaint(), 0) << "written into the frame, not repainted";
    EXPECT_EQ(app.backend().pixelsPresented(), presentedBefore + 50 * 40);
    EXPECT_EQ(app.pixel(300, deviceRow(100)), (Rgb{255, 0, 0}));
}

TEST_F(DamageTest, AMoveOntoTheSamePixelsRepaintsNothing) {
    const std::unique_ptr<TevStatic> panel =
        TevStatic::New(nullptr, nullptr, PositionPair{40, 40}, SizePair{20, 10});
    panel->Type = static_type::Panel;
    panel->Create();
    app.paint();

    // 40.3 and 39.6 still round to pixel 40.
    panel->SetPos({40.3, 39.6});
    EXPECT_EQ(app.driver().repaint(), 0);

    panel->SetPos({41, 40});
    EXPECT_EQ(app.driver().repaint(), 21 * 10) << "the old and the new area";
    EXPECT_EQ(app.pixel(60, deviceRow(40)), PanelFace);
    EXPECT_EQ(app.pixel(40, deviceRow(40)), (Rgb{255, 255, 255}));
}

// A control reaches the application that shows it through its window tree, not through
// whichever application is in force: with a second one running (a nested session, a test
// helper), moving a control of the first damages, repaints and shows the first's frame only.
TEST(DamageHostTest, AControlDamagesTheApplicationThatShowsIt) {
    TestApp first;
    auto panel = TevStatic::New(nullptr, nullptr, PositionPair{10, 10}, SizePair{20, 20});
    panel->Type = static_type::Panel;
    panel->Create();
    first.paint();
    TestApp second;
    second.paint();
    ASSERT_EQ(&Application::current("test"), &second.app());

    panel->SetPos({100, 10});
    EXPECT_TRUE(second.driver().pendingDamage().isEmpty());
    EXPECT_FALSE(first.driver().pendingDamage().isEmpty());
    EXPECT_EQ(first.pixel(110, deviceRow(20)), PanelFace);
    EXPECT_NE(second.pixel(110, deviceRow(20)), PanelFace);
}

// Applications may end in any order: the one in force is always the latest still alive, and
// ending one that is not in force changes nothing for the others. Each order of three is
// tried, and after every step the free functions act on the right one (or say none runs).
TEST(DamageHostTest, ApplicationsEndInAnyOrder) {
    const std::vector<std::vector<int>> orders = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2},
                                                  {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (const std::vector<int>& order : orders) {
        SCOPED_TRACE("ended in the order " + std::to_string(order[0]) + std::to_string(order[1]) +
                     std::to_string(order[2]));
        std::vector<std::unique_ptr<TestApp>> apps;
        for (int i = 0; i < 3; ++i) {
            apps.push_back(std::make_unique<TestApp>());
        }
        std::vector<bool> alive(3, true);
        for (const int ending : order) {
            apps[static_cast<std::size_t>(ending)].reset();
            alive[static_cast<std::size_t>(ending)] = false;
            int latest = -1;
            for (int i = 0; i < 3; ++i) {
                if (alive[static_cast<std::size_t>(i)]) {
                    latest = i;
                }
            }
            if (latest < 0) {
                EXPECT_EQ(Application::currentOrNull(), nullptr);
                EXPECT_THROW(SetAppWindow(), RuntimeError);
                continue;
            }
            TestApp& inForce = *apps[static_cast<std::size_t>(latest)];
            ASSERT_EQ(Application::currentOrNull(), &inForce.app());
            // The queue of the one in force takes the event, and its window is the one
            // answered.
            PostAppEvent(0x08000101, 1, {}, &inForce.window());
            EXPECT_TRUE(Application::current("test").hasPending());
            EXPECT_EQ(&SetAppWindow(), &inForce.window());
            EXPECT_EQ(inForce.dispatchAll(), 1);
        }
    }
}

}  // namespace
}  // namespace tev::testing
