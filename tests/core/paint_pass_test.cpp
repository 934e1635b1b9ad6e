#include "runtime/paint_pass.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/filling_panel.hpp"
#include "tev/graphics.hpp"
#include "tev/offscreen.hpp"
#include "tev/runtime_error.hpp"
#include "tev/surface.hpp"
#include "tev/tev_crt.hpp"
#include "tev/tev_static.hpp"

namespace tev {
namespace {

using FillingControl = testing::FillingPanel;

// A pass over a tree of its own, with no application: the window (black) and two controls,
// `lower` red at device x 100..139 and `upper` blue overlapping its right half from x 120,
// both on rows 300..319.
class PaintPassTest : public ::testing::Test {
  protected:
    PaintPassTest() {
        lower = control(PositionPair{100, 80}, 4, "lower");
        upper = control(PositionPair{120, 80}, 3, "upper");
    }
    std::unique_ptr<FillingControl> control(PositionPair pos, int colorIndex, std::string name) {
        auto c = tev::New<FillingControl>(&root, nullptr, pos, SizePair{40, 20});
        c->colorIndex = colorIndex;
        c->name = std::move(name);
        c->order = &order;
        c->Create();
        return c;
    }

    TevCrt root{"paint"};
    Surface frame{TevCrt::PixelWidth, TevCrt::PixelHeight};
    OffscreenBackend backend;
    PaintPass pass{root, frame, backend};
    std::vector<std::string> order;
    std::unique_ptr<FillingControl> lower;
    std::unique_ptr<FillingControl> upper;
};

constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kBlack{0, 0, 0};

TEST_F(PaintPassTest, DamageIsPaintedBottomFirstConfinedToItAndPresented) {
    pass.damage(Region(DeviceRect{110, 305, 20, 5}));
    EXPECT_EQ(pass.repaint(), 100);
    EXPECT_EQ(order, (std::vector<std::string>{"lower", "upper"}));
    EXPECT_EQ(frame.rgbAt(110, 305), kRed);
    EXPECT_EQ(frame.rgbAt(125, 305), kBlue) << "the upper control covers the lower one";
    EXPECT_EQ(frame.rgbAt(109, 305), kBlack) << "outside the damage nothing is painted";
    EXPECT_EQ(frame.rgbAt(125, 310), kBlack);
    EXPECT_EQ(backend.framesPresented(), 1);
    EXPECT_EQ(backend.pixelsPresented(), 100);
    // Nothing damaged, nothing painted or presented.
    order.clear();
    EXPECT_EQ(pass.repaint(), 0);
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(backend.framesPresented(), 1);
}

TEST_F(PaintPassTest, DamageOutsideTheFrameIsDropped) {
    pass.damage(Region(DeviceRect{630, 390, 50, 50}));
    EXPECT_EQ(pass.pendingDamage().extents(), (DeviceRect{630, 390, 10, 10}));
    pass.damage(Region(DeviceRect{-20, -20, 10, 10}));
    EXPECT_EQ(pass.pendingDamage().area(), 100);
}

// A Paint that raises leaves the pass, and the control is no longer bound to it: a drawing
// call afterwards finds no paint pass and, in this tree that no application shows, draws
// nowhere, instead of into the failed pass's clip on the frame.
TEST_F(PaintPassTest, APaintThatRaisesReleasesItsBinding) {
    lower->raise = true;
    pass.damage(Region(DeviceRect{100, 300, 60, 20}));
    EXPECT_THROW(pass.repaint(), std::runtime_error);
    EXPECT_FALSE(lower->isLocked());
    PresSpace& ps = lower->LockPS();
    AttributeArray red = Array(5);
    red[area::Color] = 4;
    ps.setAttrArea(red);
    GraBox(ps, {0, 0}, {39, 19}, 1);
    lower->UnlockPS();
    EXPECT_EQ(frame.rgbAt(100, 319), kBlack) << "drawn into the failed pass";

    lower->raise = false;
    pass.damage(Region(DeviceRect{100, 300, 60, 20}));
    pass.repaint();
    EXPECT_EQ(frame.rgbAt(100, 300), kRed);
    EXPECT_EQ(frame.rgbAt(159, 319), kBlue);
}

}  // namespace
}  // namespace tev
