// The mixer as a Wayland client, under weston: a compositor it cannot use (the headless
// backend offers no seat; a socket name nobody offers) gives the clear display error, and
// under a compositor with a seat (weston's X11 backend, inside the test's Xvfb) the window
// shows the mixer's frames, takes real input and wears a title bar with a close button.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "desktop.hpp"
#include "support/golden.hpp"
#include "support/test_app.hpp"
#include "weston_compositor.hpp"

namespace tev::e2e {
namespace {

using std::chrono::seconds;

#define SKIP_WITHOUT_WESTON()                                                          \
    if (!WestonCompositor::installed()) {                                              \
        GTEST_SKIP() << "weston is not installed (Debian package weston): no Wayland " \
                        "compositor to run the mixer under";                           \
    }

int lineCount(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

struct UnusableCase {
    const char* name;
    std::vector<std::string> arguments;
    // Whether WAYLAND_DISPLAY names the headless compositor's socket, or one nobody offers.
    bool socketOffered;
    const char* says;
};

void PrintTo(const UnusableCase& unusable, std::ostream* out) {
    *out << unusable.name;
}

class UnusableCompositorTest : public ::testing::TestWithParam<UnusableCase> {};

// SDL would crash inside its initialisation on a compositor without a seat; the program says
// what is wrong in one line and ends with status 2, as without any display.
TEST_P(UnusableCompositorTest, SaysSoInOneLineAndExitsWithStatusTwo) {
    SKIP_WITHOUT_WESTON();
    const UnusableCase& c = GetParam();
    WestonCompositor weston({"--backend=headless-backend.so"}, {}, testFileName(".weston.log"));
    const std::vector<std::string> environment =
        c.socketOffered ? weston.clientEnvironment() : weston.environmentWithoutCompositor();
    // DISPLAY is not set: ChildProcess passes it only when given.
    ChildProcess mixer(c.arguments, programEnvironment(environment));
    EXPECT_EQ(mixer.waitForExit(seconds(20)), 2) << mixer.errors();
    EXPECT_EQ(mixer.endingSignal(), std::nullopt) << mixer.errors();
    EXPECT_EQ(lineCount(mixer.errors()), 1) << mixer.errors();
    for (const std::string& part :
         {environment.front(), std::string(c.says), std::string("--platform offscreen")}) {
        EXPECT_NE(mixer.errors().find(part), std::string::npos)
            << "no \"" << part << "\" in: " << mixer.errors();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnusableCompositorTest,
    ::testing::Values(UnusableCase{"NoSeatAuto", {kMixer}, true, "offers no seat"},
                      UnusableCase{
                          "NoSeatSdl", {kMixer, "--platform", "sdl"}, true, "offers no seat"},
                      UnusableCase{"NoSocket", {kMixer}, false, "no Wayland compositor answers"}),
    [](const ::testing::TestParamInfo<UnusableCase>& info) {
        return std::string(info.param.name);
    });

// Whether `frame` shows in `shot` with its top-left corner at (x, y).
bool showsAt(const Screenshot& shot, const Surface& frame, int x, int y) {
    for (int fy = 0; fy < frame.height(); ++fy) {
        for (int fx = 0; fx < frame.width(); ++fx) {
            if (!(shot.at(x + fx, y + fy) == frame.rgbAt(fx, fy))) {
                return false;
            }
        }
    }
    return true;
}

// Where `frame` shows inside `shot`, if it does: the compositor places the window.
std::optional<ScreenRect> find(const Screenshot& shot, const Surface& frame) {
    for (int y = 0; y + frame.height() <= shot.height; ++y) {
        for (int x = 0; x + frame.width() <= shot.width; ++x) {
            if (showsAt(shot, frame, x, y)) {
                return ScreenRect{x, y, frame.width(), frame.height()};
            }
        }
    }
    return std::nullopt;
}

// The frames the offscreen backend renders at start-up and after a click at (x, y).
std::vector<std::unique_ptr<Surface>> offscreenStartAndClick(int x, int y) {
    const std::string base = testFileName("");
    const std::vector<std::string> shots{base + ".start.offscreen.png",
                                         base + ".clicked.offscreen.png"};
    std::ofstream(base + ".replay") << "screenshot " << shots[0] << "\nclick " << x << " " << y
                                    << "\nscreenshot " << shots[1] << "\n";
    ChildProcess offscreen({kMixer, "--platform", "offscreen", "--replay", base + ".replay"},
                           programEnvironment());
    EXPECT_EQ(offscreen.waitForExit(seconds(30)), 0) << offscreen.errors();
    std::vector<std::unique_ptr<Surface>> frames;
    for (const std::string& shot : shots) {
        frames.push_back(testing::loadPng(shot));
    }
    return frames;
}

TEST(WaylandWindow, ShowsTheFramesTakesInputAndWearsATitleBar) {
    SKIP_WITHOUT_WESTON();
    // A click on the blue track, tick 4.
    constexpr int kTrackX = 140;
    constexpr int kTrackY = 280;
    const std::vector<std::unique_ptr<Surface>> expected = offscreenStartAndClick(kTrackX, kTrackY);
    ASSERT_FALSE(::testing::Test::HasFailure());

    // Weston's output is a window on the test's X server, drawn without a GPU (pixman).
    Desktop desktop(ScreenSize{1280, 900});
    // The pointer starts outside weston's window, so that weston sees it come in.
    desktop.x().movePointer(desktop.x().screenWidth() - 1, desktop.x().screenHeight() - 1);
    WestonCompositor weston(
        {"--backend=x11-backend.so", "--use-pixman", "--width=1000", "--height=700"},
        {"DISPLAY=" + desktop.display()}, testFileName(".weston.log"));
    // Without a window manager, weston's output window lies at the screen's top-left corner.
    const ScreenRect outputArea{0, 0, 1000, 700};
    // Weston draws the pointer into its output: it waits on weston's panel, which no window
    // covers.
    constexpr int kAsideX = 500;
    constexpr int kAsideY = 10;

    // No DISPLAY: the automatic choice is the SDL module on Wayland. (In the sanitizer build
    // this checks the window, not the memory: libdecor's plugin, which SDL loads and unloads
    // again, leaves allocations in fontconfig, libwayland-client and SDL itself whose stacks
    // end in the unloaded plugin, which no suppression can name.)
    std::vector<std::string> environment = weston.clientEnvironment();
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    environment.push_back(
        "ASAN_OPTIONS=" + (sanitizer != nullptr ? std::string(sanitizer) + ":" : std::string()) +
        "detect_leaks=0");
    ChildProcess mixer({kMixer}, programEnvironment(environment));
    std::optional<ScreenRect> frame;
    Screenshot shot;
    const auto deadline = std::chrono::steady_clock::now() + seconds(20);
    while (!frame && mixer.running() && std::chrono::steady_clock::now() < deadline) {
        shot = desktop.x().capture(outputArea);
        frame = find(shot, *expected[0]);
        if (!frame) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    if (!frame) {
        shot.writePng(testFileName(".output.png"));
    }
    ASSERT_TRUE(frame) << "the mixer's start frame is not on weston's output (see "
                       << testFileName(".output.png") << "); stderr: " << mixer.errors();

    // The title bar that libdecor's plugin draws above the frame: dark, with the title in
    // light letters about its middle.
    constexpr int kBarHeight = 24;
    int titlePixels = 0;
    for (int y = frame->y - kBarHeight; y < frame->y; ++y) {
        for (int x = frame->x + 240; x < frame->x + 400; ++x) {
            const Rgb pixel = shot.at(x, y);
            titlePixels += pixel.red > 192 && pixel.green > 192 && pixel.blue > 192 ? 1 : 0;
        }
    }
    const Rgb bar = shot.at(frame->x + 20, frame->y - kBarHeight / 2);
    EXPECT_TRUE(bar.red < 64 && bar.green < 64 && bar.blue < 64)
        << "no title bar above the frame: " << testing::describe(bar);
    EXPECT_GT(titlePixels, 20) << "no title in the title bar";

    // Weston handles the pointer's motion in its own time: the press waits until weston draws
    // the pointer at its new place (the pixels under it change), so that it lands there.
    auto clickAt = [&](int x, int y) {
        const ScreenRect around{outputArea.x + x, outputArea.y + y, 16, 16};
        const Screenshot before = desktop.x().capture(around);
        desktop.x().movePointer(outputArea.x + x, outputArea.y + y);
        const auto drawn = std::chrono::steady_clock::now() + seconds(10);
        while (desktop.x().capture(around).pixels == before.pixels &&
               std::chrono::steady_clock::now() < drawn) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        desktop.x().pressLeftButton();
        desktop.x().releaseLeftButton();
        desktop.x().movePointer(outputArea.x + kAsideX, outputArea.y + kAsideY);
    };
    // Real input through weston's window reaches the mixer: the blue thumb and the swatch
    // move, exactly as offscreen.
    clickAt(frame->x + kTrackX, frame->y + kTrackY);
    const auto clickDeadline = std::chrono::steady_clock::now() + seconds(10);
    bool clicked = false;
    while (!clicked && std::chrono::steady_clock::now() < clickDeadline) {
        shot = desktop.x().capture(outputArea);
        clicked = showsAt(shot, *expected[1], frame->x, frame->y);
        if (!clicked) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    if (!clicked) {
        shot.writePng(testFileName(".clicked.png"));
    }
    EXPECT_TRUE(clicked) << "the click on the blue track did not show (see "
                         << testFileName(".clicked.png") << ")";

    // The close button, the title bar's last, asks the program to close.
    clickAt(frame->x + frame->width - 17, frame->y - kBarHeight / 2);
    EXPECT_EQ(mixer.waitForExit(seconds(10)), 0) << mixer.errors();
    EXPECT_EQ(mixer.errors(), "");
}

// Weston's kiosk shell gives every window the output's whole size, as tiling compositors do:
// the frame shows whole in the middle of the output with one plain color around it, and takes
// a click.
TEST(WaylandWindow, UnderAKioskShellShowsTheWholeFrameCentredOnOnePlainColor) {
    SKIP_WITHOUT_WESTON();
    constexpr int kTrackX = 140;
    constexpr int kTrackY = 280;
    const std::vector<std::unique_ptr<Surface>> expected = offscreenStartAndClick(kTrackX, kTrackY);
    ASSERT_FALSE(::testing::Test::HasFailure());

    Desktop desktop(ScreenSize{1280, 900});
    // The pointer starts outside weston's window, so that weston draws none on its output.
    desktop.x().movePointer(desktop.x().screenWidth() - 1, desktop.x().screenHeight() - 1);
    WestonCompositor weston({"--backend=x11-backend.so", "--shell=kiosk-shell.so", "--use-pixman",
                             "--width=1000", "--height=700"},
                            {"DISPLAY=" + desktop.display()}, testFileName(".weston.log"));
    const ScreenRect outputArea{0, 0, 1000, 700};
    constexpr int kFrameX = (1000 - 640) / 2;
    constexpr int kFrameY = (700 - 400) / 2;

    // Weston draws the pointer on its output: it rests in the margin's bottom-right corner,
    // which the comparison leaves out.
    auto glide = [&](int fromX, int fromY, int toX, int toY) {
        for (int step = 1; step <= 10; ++step) {
            desktop.x().movePointer(fromX + (toX - fromX) * step / 10,
                                    fromY + (toY - fromY) * step / 10);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    };
    constexpr int kRestX = 985;
    constexpr int kRestY = 685;
    glide(desktop.x().screenWidth() - 1, desktop.x().screenHeight() - 1, kRestX, kRestY);

    std::vector<std::string> environment = weston.clientEnvironment();
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    environment.push_back(
        "ASAN_OPTIONS=" + (sanitizer != nullptr ? std::string(sanitizer) + ":" : std::string()) +
        "detect_leaks=0");
    ChildProcess mixer({kMixer}, programEnvironment(environment));

    // The frame at its place, and every other pixel of the output one color.
    auto showsCentred = [&](const Screenshot& shot, const Surface& frame) {
        if (!showsAt(shot, frame, kFrameX, kFrameY)) {
            return false;
        }
        const Rgb around = shot.at(0, 0);
        for (int y = 0; y < shot.height; ++y) {
            for (int x = 0; x < shot.width; ++x) {
                const bool inFrame = x >= kFrameX && y >= kFrameY && x < kFrameX + frame.width() &&
                                     y < kFrameY + frame.height();
                const bool underThePointer = x >= kRestX - 8 && y >= kRestY - 8;
                if (!inFrame && !underThePointer && !(shot.at(x, y) == around)) {
                    return false;
                }
            }
        }
        return true;
    };
    auto waitUntilShows = [&](const Surface& frame, const std::string& name) {
        const auto deadline = std::chrono::steady_clock::now() + seconds(20);
        Screenshot shot;
        while (mixer.running() && std::chrono::steady_clock::now() < deadline) {
            shot = desktop.x().capture(outputArea);
            if (showsCentred(shot, frame)) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        shot.writePng(testFileName("." + name + ".png"));
        return false;
    };
    ASSERT_TRUE(waitUntilShows(*expected[0], "start"))
        << "the whole start frame is not centred on one color in weston's output (see "
        << testFileName(".start.png") << "); stderr: " << mixer.errors();

    // The pointer moves in steps, so that weston follows it, clicks on the blue track, and
    // goes back to rest.
    const int trackX = outputArea.x + kFrameX + kTrackX;
    const int trackY = outputArea.y + kFrameY + kTrackY;
    glide(kRestX, kRestY, trackX, trackY);
    desktop.x().pressLeftButton();
    desktop.x().releaseLeftButton();
    glide(trackX, trackY, kRestX, kRestY);
    EXPECT_TRUE(waitUntilShows(*expected[1], "clicked"))
        << "the click on the blue track did not show (see " << testFileName(".clicked.png") << ")";

    mixer.signal(SIGTERM);
}

// SIGTERM asks the Wayland window to close, as its close button does: the screenshot is
// written and the status is 128 + the signal. SDL's wait on the compositor is woken for it.
TEST(WaylandWindow, ASignalClosesItLikeItsCloseButton) {
    SKIP_WITHOUT_WESTON();
    const std::vector<std::unique_ptr<Surface>> expected = offscreenStartAndClick(140, 280);
    ASSERT_FALSE(::testing::Test::HasFailure());
    Desktop desktop(ScreenSize{1280, 900});
    WestonCompositor weston(
        {"--backend=x11-backend.so", "--use-pixman", "--width=1000", "--height=700"},
        {"DISPLAY=" + desktop.display()}, testFileName(".weston.log"));
    std::vector<std::string> environment = weston.clientEnvironment();
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    environment.push_back(
        "ASAN_OPTIONS=" + (sanitizer != nullptr ? std::string(sanitizer) + ":" : std::string()) +
        "detect_leaks=0");
    const std::string screenshot = testFileName(".end.png");
    std::filesystem::remove(screenshot);
    ChildProcess mixer({kMixer, "--screenshot", screenshot}, programEnvironment(environment));
    std::optional<ScreenRect> frame;
    const auto deadline = std::chrono::steady_clock::now() + seconds(20);
    while (!frame && mixer.running() && std::chrono::steady_clock::now() < deadline) {
        frame = find(desktop.x().capture({0, 0, 1000, 700}), *expected[0]);
        if (!frame) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ASSERT_TRUE(frame) << "the mixer's window did not show; stderr: " << mixer.errors();

    mixer.signal(SIGTERM);
    EXPECT_EQ(mixer.waitForExit(seconds(10)), 128 + SIGTERM) << mixer.errors();
    EXPECT_FALSE(mixer.endingSignal());
    const std::unique_ptr<Surface> shown = testing::loadPng(screenshot);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->width(), 640);
}

}  // namespace
}  // namespace tev::e2e
