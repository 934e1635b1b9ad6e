#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "slider/slider_look.hpp"
#include "slidrgb.hpp"
#include "support/golden.hpp"
#include "tev/application.hpp"
#include "tev/application_driver.hpp"
#include "tev/offscreen.hpp"
#include "tev/run_application.hpp"
#include "tev/tev_crt.hpp"

namespace tev {
namespace {

using testing::horizontalLook;

// Device rows of the three sliders' bottom pixel rows, and the swatch's device rectangle
// (window corners {300, 100} and {550, 240}, both included).
constexpr int kRedBottom = 199;
constexpr int kGreenBottom = 249;
constexpr int kBlueBottom = 299;
constexpr DeviceRect kSwatch{300, 159, 251, 141};
// The text line at row 22, column 10.
constexpr DeviceRect kTextLine{80, 352, 560, 16};

// The mix as the color table holds it: components rounded to nearest.
Rgb mix(double red, double green, double blue) {
    auto c = [](double v) { return static_cast<std::uint8_t>(std::lround(v)); };
    return {c(red), c(green), c(blue)};
}

// Runs the color mixer's Main on the offscreen backend; the test adds input and frame checks
// to the script before, and looks at the application after.
class MixerTest : public ::testing::Test {
  protected:
    MixerTest() {
        auto b = std::make_unique<OffscreenBackend>();
        script = b.get();
        app = std::make_unique<Application>("slidrgb", std::move(b));
    }
    void input(InputEvent::Kind kind, int x, int y) { script->addPause().addInput({kind, x, y}); }
    void key(Key key, KeyModifiers modifiers = {}) {
        script->addPause().addInput(InputEvent::keyPress(key, modifiers));
    }
    void check(std::function<void(const Surface&)> action) {
        script->addFrameAction(std::move(action));
    }

    // The mix as the swatch shows it, and the text line's pixels, at one point of the script.
    struct State {
        Rgb swatch;
        bool swatchUniform = true;
        std::vector<std::uint32_t> text;
        std::vector<int> thumbs;  // device x of each thumb's left column
    };
    void record(State& state) {
        check([&state](const Surface& frame) {
            state.swatch = frame.rgbAt(kSwatch.x, kSwatch.y);
            for (int y = kSwatch.y; y < kSwatch.y + kSwatch.height; ++y) {
                for (int x = kSwatch.x; x < kSwatch.x + kSwatch.width; ++x) {
                    state.swatchUniform &= frame.rgbAt(x, y) == state.swatch;
                }
            }
            // Beyond the swatch's corners the window is white.
            state.swatchUniform &= frame.rgbAt(kSwatch.x - 1, kSwatch.y) == Rgb{255, 255, 255};
            state.swatchUniform &=
                frame.rgbAt(kSwatch.x + kSwatch.width, kSwatch.y) == Rgb{255, 255, 255};
            state.swatchUniform &= frame.rgbAt(kSwatch.x, kSwatch.y - 1) == Rgb{255, 255, 255};
            state.swatchUniform &=
                frame.rgbAt(kSwatch.x, kSwatch.y + kSwatch.height) == Rgb{255, 255, 255};
            state.text = pixels(frame, kTextLine);
            for (int bottom : {kRedBottom, kGreenBottom, kBlueBottom}) {
                // The knob's black outline starts 5 pixels into its top row.
                int left = -1;
                for (int x = 100; x < 200 && left < 0; ++x) {
                    if (frame.pixel(x, bottom - 27) == 0x000000)
                        left = x - 5;
                }
                state.thumbs.push_back(left);
            }
        });
    }
    static std::vector<std::uint32_t> pixels(const Surface& frame, const DeviceRect& rect) {
        std::vector<std::uint32_t> result;
        for (int y = rect.y; y < rect.y + rect.height; ++y) {
            for (int x = rect.x; x < rect.x + rect.width; ++x)
                result.push_back(frame.pixel(x, y));
        }
        return result;
    }
    // The text line as the platform renders "R/G/B" and the three components, on the same
    // window once Main has ended.
    std::vector<std::uint32_t> renderedLine(double red, double green, double blue) {
        SetColor("N/W");
        Scroll();
        DevPos(22, 10);
        DevOut("R/G/B" + Str(red) + Str(green) + Str(blue));
        ApplicationDriver driver(*app);
        driver.repaint();
        return pixels(driver.frame(), kTextLine);
    }
    // Device x of a thumb's left column on a tick of a 100-pixel slider at window x 100.
    static int thumbAt(int tick) {
        return 100 + static_cast<int>(std::floor(10 + (tick - 1) * (80.0 / 9) - 8 + 0.5));
    }

    OffscreenBackend* script;
    std::unique_ptr<Application> app;
};

TEST_F(MixerTest, StartUpShowsTicks1_5_10AndTheirMix) {
    State start;
    record(start);
    check([](const Surface& frame) {
        EXPECT_TRUE(
            horizontalLook(100, 40, 10, 1, RaisedKnobBitmap).matches(frame, 100, kRedBottom));
        EXPECT_TRUE(
            horizontalLook(100, 40, 10, 5, RaisedKnobBitmap).matches(frame, 100, kGreenBottom));
        EXPECT_TRUE(
            horizontalLook(100, 40, 10, 10, RaisedKnobBitmap).matches(frame, 100, kBlueBottom));
        EXPECT_TRUE(testing::matchesGolden(frame, "slidrgb-start"));
    });
    Main();
    EXPECT_EQ(start.swatch, mix(25.5, 127.5, 255.0));
    EXPECT_TRUE(start.swatchUniform);
    EXPECT_EQ(start.thumbs, (std::vector<int>{thumbAt(1), thumbAt(5), thumbAt(10)}));
    EXPECT_EQ(start.text, renderedLine(25.5, 127.5, 255.0));
}

// Dragging the red thumb into cell 3 changes red alone; tick 3 gives 76.5, which reaches the
// color table (rounded there to 77, not cut to 76) and the text unrounded.
TEST_F(MixerTest, DraggingRedChangesOnlyRed) {
    State dragged;
    input(InputEvent::Kind::Press, 110, kRedBottom - 20);
    input(InputEvent::Kind::Move, 128, kRedBottom - 20);  // slider x 28: cell 3
    input(InputEvent::Kind::Release, 128, kRedBottom - 20);
    record(dragged);
    double tableRed = -1;
    check([&](const Surface&) { tableRed = SetAppWindow().presSpace().colorOfIndex(15).red; });
    Main();
    EXPECT_EQ(dragged.swatch, mix(76.5, 127.5, 255.0));
    EXPECT_EQ(tableRed, 77);
    EXPECT_TRUE(dragged.swatchUniform);
    EXPECT_EQ(dragged.thumbs, (std::vector<int>{thumbAt(3), thumbAt(5), thumbAt(10)}));
    EXPECT_EQ(dragged.text, renderedLine(76.5, 127.5, 255.0));
}

TEST_F(MixerTest, PressOnATrackMakesThatSliderJump) {
    State pressed;
    // The blue track at slider x 30 (cell 3) and the green track at slider x 89 (cell 10).
    input(InputEvent::Kind::Press, 130, kBlueBottom - 30);
    input(InputEvent::Kind::Release, 130, kBlueBottom - 30);
    input(InputEvent::Kind::Press, 189, kGreenBottom - 5);
    input(InputEvent::Kind::Release, 189, kGreenBottom - 5);
    record(pressed);
    Main();
    EXPECT_EQ(pressed.thumbs, (std::vector<int>{thumbAt(1), thumbAt(10), thumbAt(3)}));
    EXPECT_EQ(pressed.swatch, mix(25.5, 255.0, 76.5));
    EXPECT_EQ(pressed.text, renderedLine(25.5, 255.0, 76.5));
}

// A session that only uses the mouse shows, frame for frame, what it showed before the mixer
// could be used from the keyboard: no focus mark, no pixel changed. The golden frames were
// rendered by the mixer as it was then.
TEST_F(MixerTest, AMouseOnlySessionShowsTheFramesItShowedBeforeKeys) {
    using Kind = InputEvent::Kind;
    input(Kind::Press, 110, 180);
    input(Kind::Move, 130, 180);
    input(Kind::Move, 150, 180);
    check([](const Surface& frame) {
        EXPECT_TRUE(testing::matchesGolden(frame, "slidrgb-mouse-dragging"));
    });
    for (const auto& [kind, x, y] : {std::tuple{Kind::Move, 400, 180},
                                     {Kind::Move, -50, 180},
                                     {Kind::Move, 162, 180},
                                     {Kind::Release, 162, 180},
                                     {Kind::Press, 146, 230},
                                     {Kind::Move, 130, 230},
                                     {Kind::Move, 122, 230},
                                     {Kind::Release, 122, 230},
                                     {Kind::Press, 150, 280},
                                     {Kind::Release, 150, 280},
                                     {Kind::Press, 185, 270},
                                     {Kind::Release, 185, 270}}) {
        input(kind, x, y);
    }
    check([](const Surface& frame) {
        EXPECT_TRUE(testing::matchesGolden(frame, "slidrgb-mouse-end"));
    });
    Main();
}

// The mixer's own code knows nothing of keys: Tab, the arrows, the page keys, Home, End and
// the wheel reach its sliders, and its Track callbacks repaint the swatch and the text.
TEST_F(MixerTest, KeysAndTheWheelMixAColor) {
    State mixed;
    key(Key::Tab);          // red
    key(Key::Right);        // red 2
    key(Key::End);          // red 10
    key(Key::Tab, {true});  // back to blue, round the end
    key(Key::PageDown);     // blue 8
    key(Key::Tab);          // red again
    key(Key::Tab);          // green
    key(Key::Home);         // green 1
    key(Key::PageUp);       // green 3
    script->addPause().addInput(InputEvent::wheel(150, kBlueBottom - 20, 0, 1));  // blue 9
    record(mixed);
    Main();
    EXPECT_EQ(mixed.thumbs, (std::vector<int>{thumbAt(10), thumbAt(3), thumbAt(9)}));
    EXPECT_EQ(mixed.swatch, mix(255.0, 76.5, 229.5));
    EXPECT_TRUE(mixed.swatchUniform);
    EXPECT_EQ(mixed.text, renderedLine(255.0, 76.5, 229.5));
}

// The close request is dispatched and ends the loop: Main returns, the program exits with 0,
// and nothing after the close is acted on.
TEST(MixerProgramTest, CloseRequestEndsTheProgramWithStatusZero) {
    const std::string dir = testing::outputPath("");
    const std::string replay = dir + "close.replay";
    const std::string atClose = dir + "at-close.png";
    std::remove(atClose.c_str());
    // Nothing may follow the close in the file: a screenshot after it is refused at load time
    // (see the replay misuse tests), so this one ends with the close request.
    std::ofstream(replay) << "click 150 " << kBlueBottom - 20 << "\nclose\n";
    const char* argv[] = {"slidrgb",      "--platform",   "offscreen",    "--replay",
                          replay.c_str(), "--screenshot", atClose.c_str()};
    EXPECT_EQ(runApplication(7, argv, Main), 0);
    const std::unique_ptr<Surface> shot = testing::loadPng(atClose);
    // The state the user saw when asking to close: blue on tick 6.
    EXPECT_EQ(shot->rgbAt(kSwatch.x + 10, kSwatch.y + 10), mix(25.5, 127.5, 153.0));
}

}  // namespace
}  // namespace tev
