// The mixer as a Wayland client, under weston, through its own Wayland backend and through the
// SDL module: a compositor it cannot use (the headless backend offers no seat; a socket name
// nobody offers) gives the clear display error, and under a compositor with a seat (weston's
// X11 backend, inside the test's Xvfb) the window shows the mixer's frames exactly as
// offscreen, takes real keys, pointer and wheel, and closes on request.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "desktop.hpp"
#include "support/golden.hpp"
#include "support/test_app.hpp"
#include "weston_compositor.hpp"
#include "x_client.hpp"

namespace tev::e2e {
namespace {

// The name of a test run once for each Wayland backend: the backend's.
std::string backendName(const ::testing::TestParamInfo<const char*>& info) {
    return info.param;
}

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
    ::testing::Values(
        UnusableCase{"NoSeatAuto", {kMixer}, true, "offers no seat"},
        UnusableCase{"NoSeatWayland", {kMixer, "--platform", "wayland"}, true, "offers no seat"},
        UnusableCase{"NoSeatSdl", {kMixer, "--platform", "sdl"}, true, "offers no seat"},
        UnusableCase{"NoSocket", {kMixer}, false, "no Wayland compositor answers"},
        UnusableCase{"NoSocketWayland",
                     {kMixer, "--platform", "wayland"},
                     false,
                     "no Wayland compositor answers"}),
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

// Weston 10 draws no decorations itself: the title bar is libdecor's plugin's, drawn through
// SDL or, without SDL, through the Wayland backend.
class DesktopShellTest : public ::testing::TestWithParam<const char*> {};

TEST_P(DesktopShellTest, ShowsTheFramesTakesInputAndWearsATitleBar) {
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

    // The SDL module on Wayland, which draws its title bar through libdecor. (In the sanitizer
    // build this checks the window, not the memory: libdecor's plugin, which SDL loads and unloads
    // again, leaves allocations in fontconfig, libwayland-client and SDL itself whose stacks
    // end in the unloaded plugin, which no suppression can name.)
    std::vector<std::string> environment = weston.clientEnvironment();
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    environment.push_back(
        "ASAN_OPTIONS=" + (sanitizer != nullptr ? std::string(sanitizer) + ":" : std::string()) +
        "detect_leaks=0");
    ChildProcess mixer({kMixer, "--platform", GetParam()}, programEnvironment(environment));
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

INSTANTIATE_TEST_SUITE_P(Backends, DesktopShellTest, ::testing::Values("wayland", "sdl"),
                         backendName);

// Weston's kiosk shell gives every window the output's whole size, as tiling compositors do:
// the frame shows whole in the middle of the output with one plain color around it, and takes
// a click.
class KioskShellTest : public ::testing::TestWithParam<const char*> {};

TEST_P(KioskShellTest, ShowsTheWholeFrameCentredOnOnePlainColor) {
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
    ChildProcess mixer({kMixer, "--platform", GetParam()}, programEnvironment(environment));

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

INSTANTIATE_TEST_SUITE_P(Backends, KioskShellTest, ::testing::Values("wayland", "sdl"),
                         backendName);

// SIGTERM asks the Wayland window to close, as its close button does: the screenshot is
// written and the status is 128 + the signal. Either backend's wait on the compositor is woken
// for it.
class CloseSignalTest : public ::testing::TestWithParam<const char*> {};

TEST_P(CloseSignalTest, ASignalClosesItLikeItsCloseButton) {
    SKIP_WITHOUT_WESTON();
    const std::vector<std::unique_ptr<Surface>> expected = offscreenStartAndClick(140, 280);
    ASSERT_FALSE(::testing::Test::HasFailure());
    Desktop desktop(ScreenSize{1280, 900});
    // The pointer stays off weston's output, so that no arrow covers the frame.
    desktop.x().movePointer(desktop.x().screenWidth() - 1, desktop.x().screenHeight() - 1);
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
    ChildProcess mixer({kMixer, "--platform", GetParam(), "--screenshot", screenshot},
                       programEnvironment(environment));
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

// Weston with its kiosk shell on a 1000 x 700 output inside the test's Xvfb: the one window
// fills the output, its frame centred, and the pointer moves in small steps so that weston
// follows it.
class KioskWeston {
  public:
    static constexpr int kFrameX = (1000 - 640) / 2;
    static constexpr int kFrameY = (700 - 400) / 2;
    static constexpr int kRestX = 985;
    static constexpr int kRestY = 685;

    KioskWeston()
        : desktop_(ScreenSize{1280, 900}),
          pointerX_(desktop_.x().screenWidth() - 1),
          pointerY_(desktop_.x().screenHeight() - 1) {
        desktop_.x().movePointer(pointerX_, pointerY_);
        weston_ = std::make_unique<WestonCompositor>(
            std::vector<std::string>{"--backend=x11-backend.so", "--shell=kiosk-shell.so",
                                     "--use-pixman", "--width=1000", "--height=700"},
            std::vector<std::string>{"DISPLAY=" + desktop_.display()}, testFileName(".weston.log"));
        glideTo(kRestX, kRestY);
    }

    XClient& x() { return desktop_.x(); }
    std::vector<std::string> environment() const {
        std::vector<std::string> environment = weston_->clientEnvironment();
        const char* sanitizer = std::getenv("ASAN_OPTIONS");
        environment.push_back(
            "ASAN_OPTIONS=" +
            (sanitizer != nullptr ? std::string(sanitizer) + ":" : std::string()) +
            "detect_leaks=0");
        return environment;
    }
    // The pointer to a frame pixel (or the resting place) in ten steps.
    void glideTo(int x, int y) {
        for (int step = 1; step <= 10; ++step) {
            desktop_.x().movePointer(pointerX_ + (x - pointerX_) * step / 10,
                                     pointerY_ + (y - pointerY_) * step / 10);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        pointerX_ = x;
        pointerY_ = y;
    }
    void glideToFrame(int x, int y) { glideTo(kFrameX + x, kFrameY + y); }
    // Whether the output shows `frame` at its centred place, within 20 s.
    bool waitUntilShows(const Surface& frame, const std::string& name) {
        const auto deadline = std::chrono::steady_clock::now() + seconds(20);
        Screenshot shot;
        while (std::chrono::steady_clock::now() < deadline) {
            shot = desktop_.x().capture({0, 0, 1000, 700});
            if (showsAt(shot, frame, kFrameX, kFrameY)) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        shot.writePng(testFileName("." + name + ".png"));
        return false;
    }

  private:
    Desktop desktop_;
    int pointerX_;
    int pointerY_;
    std::unique_ptr<WestonCompositor> weston_;
};

// Real keys, a drag of a thumb and the wheel reach the Wayland window through weston and show
// exactly as the same actions offscreen; Ctrl+Q ends the program.
TEST(WaylandWindow, TakesKeysADragAndTheWheelExactlyAsOffscreen) {
    SKIP_WITHOUT_WESTON();
    const std::vector<std::unique_ptr<Surface>> expected = offscreenFrames(
        {"screenshot", "key Tab", "key Right", "key Right", "key End", "screenshot", "key Escape",
         "key Up", "screenshot", "press 110 180", "move 130 180", "move 150 180", "move 162 180",
         "release 162 180", "screenshot", "wheel 0 -2 146 230", "screenshot"});
    ASSERT_FALSE(::testing::Test::HasFailure());

    KioskWeston weston;
    ChildProcess mixer({kMixer, "--platform", "wayland"}, programEnvironment(weston.environment()));
    ASSERT_TRUE(weston.waitUntilShows(*expected[0], "start")) << mixer.errors();

    // The pointer rests outside the frame; X's keyboard focus follows it into weston's output.
    for (const char* key : {"Tab", "Right", "Right", "End"}) {
        weston.x().typeKey(key, false, false);
    }
    EXPECT_TRUE(weston.waitUntilShows(*expected[1], "keys")) << "Tab, Right, Right, End";
    weston.x().typeKey("Escape", false, false);
    weston.x().typeKey("Up", false, false);
    EXPECT_TRUE(weston.waitUntilShows(*expected[2], "escape")) << "Escape, Up";

    weston.glideToFrame(110, 180);
    weston.x().pressLeftButton();
    weston.glideToFrame(162, 180);
    weston.x().releaseLeftButton();
    // Weston draws the arrow into its output: it goes back to rest before each comparison.
    weston.glideTo(KioskWeston::kRestX, KioskWeston::kRestY);
    EXPECT_TRUE(weston.waitUntilShows(*expected[3], "drag")) << "the red thumb's drag";

    weston.glideToFrame(146, 230);
    weston.x().clickButton(5);
    weston.x().clickButton(5);
    weston.glideTo(KioskWeston::kRestX, KioskWeston::kRestY);
    EXPECT_TRUE(weston.waitUntilShows(*expected[4], "wheel")) << "two notches down";

    weston.x().typeKey("q", false, true);
    EXPECT_EQ(mixer.waitForExit(seconds(10)), 0) << mixer.errors();
    EXPECT_EQ(mixer.errors(), "");
}

// A window that opens while a thumb is dragged takes the keyboard: the dragging window's
// keyboard leave ends the drag at once, with one EndTrack, and the rest of the gesture drags
// nothing.
TEST(WaylandWindow, AKeyboardLeaveEndsADrag) {
    SKIP_WITHOUT_WESTON();
    KioskWeston weston;
    ChildProcess probe({kSliderProbe, "--platform", "wayland"},
                       programEnvironment(weston.environment()));
    auto printed = [&](const std::string& line) {
        return probe.waitForOutput(
            [&](const std::string& output) { return output.find(line) != std::string::npos; },
            seconds(10));
    };
    // The probe's window shows when the output around its frame turns grey.
    const auto deadline = std::chrono::steady_clock::now() + seconds(20);
    while (!(weston.x().capture({0, 0, 1, 1}).at(0, 0) == Rgb{128, 128, 128}) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    weston.glideToFrame(110, 180);
    weston.x().pressLeftButton();
    ASSERT_TRUE(printed("BeginTrack")) << probe.output() << probe.errors();
    weston.glideToFrame(150, 180);
    ASSERT_TRUE(printed("Track 3")) << probe.output();

    ChildProcess other({kMixer, "--platform", "wayland"}, programEnvironment(weston.environment()));
    EXPECT_TRUE(printed("EndTrack")) << probe.output();
    weston.x().releaseLeftButton();
    other.signal(SIGTERM);
    EXPECT_NE(other.waitForExit(seconds(10)), std::nullopt);
    probe.signal(SIGTERM);
    probe.waitForExit(seconds(10));
    const std::string output = probe.output();
    int endTracks = 0;
    for (auto at = output.find("EndTrack"); at != std::string::npos;
         at = output.find("EndTrack", at + 1)) {
        ++endTracks;
    }
    EXPECT_EQ(endTracks, 1) << output;
    EXPECT_EQ(output.find("Track 8"), std::string::npos) << output;
}

// The Wayland backend maps no SDL library. (Weston 10 draws no title bars, so libdecor's
// plugin, which links cairo and through it Xlib, is mapped here; under a compositor that draws
// them none of it would be, which no compositor installed here can show.)
TEST(WaylandWindow, MapsNoSdlLibrary) {
    SKIP_WITHOUT_WESTON();
    const std::vector<std::unique_ptr<Surface>> expected = offscreenFrames({"screenshot"});
    ASSERT_FALSE(::testing::Test::HasFailure());
    KioskWeston weston;
    ChildProcess mixer({kMixer, "--platform", "wayland"}, programEnvironment(weston.environment()));
    ASSERT_TRUE(weston.waitUntilShows(*expected[0], "start")) << mixer.errors();
    std::ifstream maps("/proc/" + std::to_string(mixer.pid()) + "/maps");
    std::set<std::string> libraries;
    for (std::string line; std::getline(maps, line);) {
        if (const auto slash = line.find('/');
            slash != std::string::npos && line.find(".so", slash) != std::string::npos) {
            libraries.insert(line.substr(slash));
        }
    }
    std::cout << libraries.size() << " shared libraries mapped\n";
    for (const std::string& library : libraries) {
        EXPECT_EQ(library.find("libSDL2"), std::string::npos) << library;
        EXPECT_EQ(library.find("libtev_sdl"), std::string::npos) << library;
    }
    EXPECT_TRUE(std::any_of(libraries.begin(), libraries.end(), [](const std::string& library) {
        return library.find("libtev_wayland") != std::string::npos;
    }));
    mixer.signal(SIGTERM);
}

// On an output of scale 2 the window's buffers carry the scale: the frame shows with each
// pixel as 2 x 2 output pixels, exactly as offscreen at scale 2, centred in the kiosk.
TEST(WaylandWindow, OnAnOutputOfScaleTwoShowsEachPixelTwiceAsLarge) {
    SKIP_WITHOUT_WESTON();
    const std::vector<std::unique_ptr<Surface>> expected = offscreenFrames({"screenshot"}, 2);
    ASSERT_FALSE(::testing::Test::HasFailure());
    ASSERT_EQ(expected[0]->width(), 1280);
    Desktop desktop(ScreenSize{1600, 1000});
    desktop.x().movePointer(desktop.x().screenWidth() - 1, desktop.x().screenHeight() - 1);
    // A 1400 x 900 output at scale 2: 700 x 450 logical pixels for the window.
    WestonCompositor weston({"--backend=x11-backend.so", "--shell=kiosk-shell.so", "--use-pixman",
                             "--width=700", "--height=450", "--scale=2"},
                            {"DISPLAY=" + desktop.display()}, testFileName(".weston.log"));
    // Weston draws its arrow where it last saw the pointer: it rests in the margin's corner.
    for (int step = 1; step <= 10; ++step) {
        desktop.x().movePointer(1599 - (1599 - 1390) * step / 10, 999 - (999 - 890) * step / 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::vector<std::string> environment = weston.clientEnvironment();
    ChildProcess mixer({kMixer, "--platform", "wayland"}, programEnvironment(environment));
    const auto deadline = std::chrono::steady_clock::now() + seconds(20);
    bool shown = false;
    Screenshot shot;
    while (!shown && mixer.running() && std::chrono::steady_clock::now() < deadline) {
        shot = desktop.x().capture({0, 0, 1400, 900});
        shown = showsAt(shot, *expected[0], (1400 - 1280) / 2, (900 - 800) / 2);
        if (!shown) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    if (!shown) {
        shot.writePng(testFileName(".output.png"));
    }
    EXPECT_TRUE(shown) << "the frame at scale 2 is not centred on the output (see "
                       << testFileName(".output.png") << "); stderr: " << mixer.errors();
    mixer.signal(SIGTERM);
}

// Weston's output window on the test's X server for its output `name` (weston's log gives its
// window id), where the log has it.
std::optional<XWindowId> westonOutputWindow(const std::string& log, const std::string& size) {
    std::ifstream lines(log);
    const std::string marker = "x11 output " + size + ", window id ";
    for (std::string line; std::getline(lines, line);) {
        if (const auto at = line.find(marker); at != std::string::npos) {
            return static_cast<XWindowId>(std::stoul(line.substr(at + marker.size())));
        }
    }
    return std::nullopt;
}

// Two outputs side by side, of scales 1 and 2: the window opens on the first at scale 1, and
// moved onto the second (weston's Super-drag) it is drawn anew at scale 2, exactly as the
// offscreen frame at scale 2.
TEST(WaylandWindow, MovedToAnOutputOfScaleTwoIsDrawnAnewAtScaleTwo) {
    SKIP_WITHOUT_WESTON();
    const std::vector<std::unique_ptr<Surface>> atOne = offscreenFrames({"screenshot"});
    const std::vector<std::unique_ptr<Surface>> atTwo = offscreenFrames({"screenshot"}, 2);
    ASSERT_FALSE(::testing::Test::HasFailure());

    Desktop desktop(ScreenSize{3000, 1400});
    desktop.x().movePointer(10, 1390);
    const std::string config = testFileName(".weston.ini");
    std::ofstream(config) << "[output]\nname=screen0\nscale=1\n"
                          << "[output]\nname=screen1\nscale=2\n";
    const std::string log = testFileName(".weston.log");
    // Outputs of 1000 x 700 logical pixels side by side: the first 1000 x 700 pixels, the
    // second 2000 x 1400 (scale 2).
    WestonCompositor weston({"--config=" + config, "--backend=x11-backend.so", "--use-pixman",
                             "--width=1000", "--height=700", "--output-count=2"},
                            {"DISPLAY=" + desktop.display()}, log);
    // Without a window manager both output windows lie at the screen's corner: the second
    // goes to the first one's right, where weston places that output.
    std::optional<XWindowId> second;
    const auto deadline = std::chrono::steady_clock::now() + seconds(20);
    while (!(second = westonOutputWindow(log, "2000x1400")) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(second) << "weston made no second output (see " << log << ")";
    desktop.x().moveWindow(*second, 1000, 0);
    // The pointer rests on the first output, where the window then opens.
    for (int step = 1; step <= 10; ++step) {
        desktop.x().movePointer(10 + (500 - 10) * step / 10, 1390 - (1390 - 690) * step / 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    // Weston draws no title bars: libdecor's plugin draws it (whose allocations the leak check
    // cannot name, see DesktopShellTest).
    std::vector<std::string> environment = weston.clientEnvironment();
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    environment.push_back(
        "ASAN_OPTIONS=" + (sanitizer != nullptr ? std::string(sanitizer) + ":" : std::string()) +
        "detect_leaks=0");
    ChildProcess mixer({kMixer, "--platform", "wayland"}, programEnvironment(environment));
    std::optional<ScreenRect> frame;
    while (!frame && mixer.running() && std::chrono::steady_clock::now() < deadline + seconds(20)) {
        frame = find(desktop.x().capture({0, 0, 1000, 700}), *atOne[0]);
        if (!frame) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ASSERT_TRUE(frame) << "the frame at scale 1 is not on the first output; stderr: "
                       << mixer.errors();

    // Super and the left button held on the window drag it (weston's move). Weston keeps the
    // pointer on the output whose X window took the press, so the move takes two drags: to
    // the first output's right edge, then, grabbed on the second output, further right.
    int pointerX = 500;
    int pointerY = 690;
    auto glide = [&](int x, int y, int steps) {
        for (int step = 1; step <= steps; ++step) {
            desktop.x().movePointer(pointerX + (x - pointerX) * step / steps,
                                    pointerY + (y - pointerY) * step / steps);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        pointerX = x;
        pointerY = y;
    };
    auto superDrag = [&](int fromX, int fromY, int toX) {
        glide(fromX, fromY, 10);
        desktop.x().holdKey("Super_L", true);
        desktop.x().pressLeftButton();
        glide(toX, fromY, 30);
        desktop.x().releaseLeftButton();
        desktop.x().holdKey("Super_L", false);
    };
    // In logical pixels the first output is 0 to 1000, the second 1000 to 2000 (at scale 2,
    // X pixel 1000 + 2 * (x - 1000)). The first drag leaves the window's left edge at 675.
    const int grabY = frame->y + 200;
    superDrag(frame->x + 320, grabY, 995);
    // The second grabs it at 1100 and takes it 400 further: 1075 to 1715, wholly on the second.
    superDrag(1000 + 2 * 100, 2 * grabY, 1000 + 2 * 500);
    // The pointer back to the first output, so that weston draws no arrow over the frame.
    glide(10, 690, 10);

    std::optional<ScreenRect> moved;
    Screenshot shot;
    const auto movedDeadline = std::chrono::steady_clock::now() + seconds(20);
    while (!moved && mixer.running() && std::chrono::steady_clock::now() < movedDeadline) {
        shot = desktop.x().capture({1000, 0, 2000, 1400});
        moved = find(shot, *atTwo[0]);
        if (!moved) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    if (!moved) {
        shot.writePng(testFileName(".second-output.png"));
    }
    EXPECT_TRUE(moved) << "the frame at scale 2 is not on the second output (see "
                       << testFileName(".second-output.png") << "); stderr: " << mixer.errors();
    mixer.signal(SIGTERM);
}

// A socket that takes the connection but never answers, and a compositor that goes away while
// the window shows: each is one line and status 2, not a hang or a crash.
TEST(WaylandWindow, ASilentSocketSaysSoInOneLine) {
    std::string folder = (std::filesystem::temp_directory_path() / "tev-silent-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::string path = folder + "/wayland-silent";
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    ChildProcess mixer(
        {kMixer, "--platform", "wayland"},
        programEnvironment({"WAYLAND_DISPLAY=wayland-silent", "XDG_RUNTIME_DIR=" + folder}));
    EXPECT_EQ(mixer.waitForExit(seconds(20)), 2) << mixer.errors();
    EXPECT_EQ(lineCount(mixer.errors()), 1) << mixer.errors();
    EXPECT_NE(mixer.errors().find("does not answer"), std::string::npos) << mixer.errors();
    ::close(listener);
    std::filesystem::remove_all(folder);
}

TEST(WaylandWindow, ACompositorThatGoesAwayEndsItWithOneLine) {
    SKIP_WITHOUT_WESTON();
    const std::vector<std::unique_ptr<Surface>> expected = offscreenFrames({"screenshot"});
    ASSERT_FALSE(::testing::Test::HasFailure());
    auto weston = std::make_unique<KioskWeston>();
    ChildProcess mixer({kMixer, "--platform", "wayland"},
                       programEnvironment(weston->environment()));
    ASSERT_TRUE(weston->waitUntilShows(*expected[0], "start")) << mixer.errors();
    weston.reset();
    EXPECT_EQ(mixer.waitForExit(seconds(20)), 2) << mixer.errors();
    EXPECT_EQ(lineCount(mixer.errors()), 1) << mixer.errors();
    EXPECT_NE(mixer.errors().find("lost the connection to the Wayland compositor"),
              std::string::npos)
        << mixer.errors();
}

INSTANTIATE_TEST_SUITE_P(Backends, CloseSignalTest, ::testing::Values("wayland", "sdl"),
                         backendName);

}  // namespace
}  // namespace tev::e2e
