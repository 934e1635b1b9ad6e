// The application window's drawing where nothing covers it goes straight into the frame, and
// the window's kept pixels catch up only when the frame is about to be repainted there. Each
// case draws, moves or covers things in a different order; whatever the order, the frame must
// show exactly what a repaint of the whole window shows, and the kept pixels must hold the
// window's drawing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "support/pixels.hpp"
#include "support/test_app.hpp"
#include "tev/graphics.hpp"
#include "tev/tev_crt.hpp"
#include "tev/tev_static.hpp"

namespace tev::testing {
namespace {

constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};

// A filled box on the application window in a color of its own, window coordinates.
void fillBox(PresSpace& ps, int x1, int y1, int x2, int y2, Rgb color) {
    ps.setColorIndex(ps.maxColorIndex(),
                     {double(color.red), double(color.green), double(color.blue)});
    AttributeArray attributes = Array(5);
    attributes[area::Color] = ps.maxColorIndex();
    ps.setAttrArea(attributes);
    GraBox(ps, {double(x1), double(y1)}, {double(x2), double(y2)}, 1);
}

std::unique_ptr<TevStatic> panelAt(double x, double y) {
    std::unique_ptr<TevStatic> panel =
        TevStatic::New(nullptr, nullptr, PositionPair{x, y}, SizePair{20, 10});
    panel->Type = static_type::Panel;
    panel->Create();
    return panel;
}

struct Case {
    const char* name;
    // Draws and moves things; answers a point (window coordinates) and the color it must show.
    std::function<std::pair<PositionPair, Rgb>(TestApp&, PresSpace&)> run;
};

const Case kCases[] = {
    {"a box where nothing covers it",
     [](TestApp&, PresSpace& ps) {
         fillBox(ps, 300, 100, 349, 139, kRed);
         return std::pair{PositionPair{300, 100}, kRed};
     }},
    {"a box, then a panel moved over it and away again",
     [](TestApp& app, PresSpace& ps) {
         fillBox(ps, 300, 100, 349, 139, kRed);
         app.paint();
         auto panel = panelAt(310, 110);
         app.paint();
         panel->SetPos({500, 300});
         app.paint();
         EXPECT_EQ(app.pixel(315, deviceRow(115)), kRed) << "the panel moved away";
         panel.reset();
         return std::pair{PositionPair{315, 115}, kRed};
     }},
    {"a box drawn where a panel is about to cover it, then the panel gone",
     [](TestApp& app, PresSpace& ps) {
         auto panel = panelAt(310, 110);
         fillBox(ps, 300, 100, 349, 139, kRed);
         app.paint();
         panel.reset();
         return std::pair{PositionPair{315, 115}, kRed};
     }},
    {"a box half under a panel, then the panel gone",
     [](TestApp& app, PresSpace& ps) {
         auto panel = panelAt(340, 110);
         app.paint();
         fillBox(ps, 300, 100, 349, 139, kBlue);
         app.paint();
         panel.reset();
         return std::pair{PositionPair{345, 115}, kBlue};
     }},
    {"two colors in turn, a panel over the second one",
     [](TestApp& app, PresSpace& ps) {
         fillBox(ps, 300, 100, 349, 139, kRed);
         app.paint();
         fillBox(ps, 300, 100, 349, 139, kBlue);
         auto panel = panelAt(310, 110);
         app.paint();
         panel.reset();
         return std::pair{PositionPair{315, 115}, kBlue};
     }},
    {"text written over a box",
     [](TestApp& app, PresSpace& ps) {
         fillBox(ps, 0, TevCrt::PixelHeight - 32, 63, TevCrt::PixelHeight - 1, kRed);
         app.paint();
         DevPos(0, 0);
         DevOut("AB");
         return std::pair{PositionPair{60, TevCrt::PixelHeight - 8}, kRed};
     }},
    {"the window cleared after a box",
     [](TestApp&, PresSpace& ps) {
         fillBox(ps, 300, 100, 349, 139, kRed);
         Scroll();
         return std::pair{PositionPair{300, 100}, Rgb{255, 255, 255}};
     }},
};

TEST(DirectDrawingTest, TheFrameShowsWhatAWholeRepaintShows) {
    for (const Case& c : kCases) {
        TestApp app;
        SetColor("N/W");
        Scroll();
        app.paint();
        PresSpace& ps = app.window().presSpace();
        const auto [point, color] = c.run(app, ps);
        const Surface& frame = app.paint();
        EXPECT_EQ(app.pixel(int(point.x), deviceRow(int(point.y))), color) << c.name;

        const Snapshot shown(frame);
        app.driver().damage(Region(frame.bounds()));
        app.paint();
        EXPECT_TRUE(shown.changedIn(app.driver().frame()).isEmpty()) << c.name;
        // With no control left on it, the window's kept pixels are the frame's.
        EXPECT_TRUE(shown.changedIn(app.window().retainedSurface()).isEmpty()) << c.name;
    }
}

}  // namespace
}  // namespace tev::testing
