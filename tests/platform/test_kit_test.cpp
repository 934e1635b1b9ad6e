#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/golden.hpp"
#include "support/test_app.hpp"
#include "tev/runtime_error.hpp"
#include "tev/tev_static.hpp"

namespace tev {
namespace {

using testing::DevicePixel;
using testing::TestApp;

// A panel that records where its callbacks were called, in its own coordinates.
class RecordingPanel : public TevStatic {
  public:
    std::vector<std::string> log;

    Window& LbDown(PositionPair p) override { return note("down", p); }
    Window& LbUp(PositionPair p) override { return note("up", p); }
    Window& Motion(PositionPair p) override { return note("move", p); }
    Window& Wheel(PositionPair p, PositionPair notches) override {
        return note("wheel " + toString(notches), p);
    }

  private:
    Window& note(const std::string& what, PositionPair p) {
        log.push_back(what + " " + toString(p));
        return *this;
    }
};

std::unique_ptr<RecordingPanel> panel(Window* parent, PositionPair pos, SizePair size) {
    auto made = tev::New<RecordingPanel>(parent, nullptr, pos, size);
    made->Type = static_type::Panel;
    made->Create();
    return made;
}

// A point in a control's own coordinates is the device pixel the platform draws it on, also
// for a control inside another one and at a fractional position, and input pushed there
// reaches the control at that point.
TEST(TestKitTest, InputAtAControlsCoordinatesReachesItThere) {
    TestApp t;
    auto outer = panel(nullptr, {100, 50}, {200, 100});
    auto inner = panel(outer.get(), {20.5, 10}, {50, 40});
    struct Case {
        const char* name;
        const Window& window;
        PositionPair pos;
        DevicePixel pixel;
    };
    const Case cases[] = {
        {"the application window's origin", t.window(), {0, 0}, {0, 399}},
        {"its top-right pixel", t.window(), {639, 399}, {639, 0}},
        {"a control's origin", *outer, {0, 0}, {100, 349}},
        {"a point inside it", *outer, {5, 7}, {105, 342}},
        {"a nested control at x = 20.5", *inner, {0, 0}, {121, 339}},
        {"a point past a control's edge", *outer, {-3, 120}, {97, 229}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(testing::devicePixelOf(c.window, c.pos), c.pixel) << c.name;
    }

    t.press(*inner, {3, 4});
    t.move(*inner, {6, 4});
    t.release(*inner, {6, 4});
    t.wheel(*outer, {10, 10}, 0, -2);
    t.dispatchAll();
    // The nested control stands at x = 20.5: whole pixels reach it half a pixel right.
    EXPECT_EQ(inner->log,
              (std::vector<std::string>{"down {3.5, 4}", "move {6.5, 4}", "up {6.5, 4}"}));
    EXPECT_EQ(outer->log, (std::vector<std::string>{"wheel {0, -2} {10, 10}"}));
    // Pixels are read back where the control draws: its panel face, the window's background
    // beside it.
    EXPECT_EQ(t.pixel(*outer, {0, 0}), PanelFace);
    EXPECT_NE(t.pixel(*outer, {-1, 0}), PanelFace);
}

// The kit's close request ends a program's event loop.
TEST(TestKitTest, ACloseRequestEndsTheEventLoop) {
    TestApp t;
    t.requestClose();
    testing::runUntilClose();
    EXPECT_FALSE(t.app().hasPending());
}

// Comparing with a picture: the same frame matches; one changed pixel is named with both
// colors and shown in red in the diff picture; a size that differs and a file that is no PNG
// are told apart.
TEST(TestKitTest, AFrameIsComparedWithAPicturePixelForPixel) {
    TestApp t;
    auto shown = panel(nullptr, {10, 10}, {30, 20});
    const std::string picture = testing::outputPath("kit-frame.png");
    t.paint().writePng(picture);
    EXPECT_TRUE(testing::compareWithPng(t.paint(), picture));

    shown->Hide();
    const std::string diff = testing::outputPath("kit-frame.diff.png");
    std::filesystem::remove(diff);
    const testing::ImageComparison changed = testing::compareWithPng(t.paint(), picture, diff);
    EXPECT_FALSE(changed);
    EXPECT_EQ(changed.differingPixels, 30 * 20);
    ASSERT_TRUE(changed.firstDifference.has_value());
    EXPECT_EQ(*changed.firstDifference, (DevicePixel{10, 370}));
    EXPECT_NE(changed.message.find("600 pixels differ"), std::string::npos) << changed.message;
    EXPECT_NE(changed.message.find("#C0C0C0"), std::string::npos) << changed.message;
    const std::unique_ptr<Surface> red = testing::loadPng(diff);
    EXPECT_EQ(red->rgbAt(10, 370), (Rgb{255, 0, 0}));
    EXPECT_EQ(red->rgbAt(9, 370), (Rgb{255, 255, 255}));

    const std::string small = testing::outputPath("kit-small.png");
    Surface(4, 3).writePng(small);
    const testing::ImageComparison sized = testing::compareWithPng(t.paint(), small);
    EXPECT_FALSE(sized);
    EXPECT_NE(sized.message.find("640x400"), std::string::npos) << sized.message;
    EXPECT_NE(sized.message.find("4x3"), std::string::npos) << sized.message;

    const std::string notPng = testing::outputPath("kit-not-a.png");
    std::ofstream(notPng) << "not a picture";
    EXPECT_THROW(testing::compareWithPng(t.paint(), notPng), RuntimeError);
    EXPECT_THROW(testing::loadPng(testing::outputPath("kit-missing.png")), RuntimeError);
}

}  // namespace
}  // namespace tev
