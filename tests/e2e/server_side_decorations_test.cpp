// The mixer's Wayland window under a compositor that draws windows' title bars itself (sway,
// headless, run as an unprivileged user): the window asks for and gets the compositor's title
// bar through the decoration protocol, opens no library of its own to draw one (no libdecor,
// and so no cairo and no Xlib), and its first frame on the output equals the offscreen frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "desktop.hpp"
#include "sway_compositor.hpp"
#include "tev/testing.hpp"
#include "x_client.hpp"

namespace tev::e2e {
namespace {

using std::chrono::seconds;

const std::string kPointerDevice = TEV_E2E_POINTER_DEVICE;

// Where `frame` shows inside `shot`, if it does: the compositor places the window.
std::optional<ScreenRect> find(const Surface& shot, const Surface& frame) {
    auto showsAt = [&](int x, int y) {
        for (int fy = 0; fy < frame.height(); ++fy) {
            for (int fx = 0; fx < frame.width(); ++fx) {
                if (!(shot.rgbAt(x + fx, y + fy) == frame.rgbAt(fx, fy))) {
                    return false;
                }
            }
        }
        return true;
    };
    for (int y = 0; y + frame.height() <= shot.height(); ++y) {
        for (int x = 0; x + frame.width() <= shot.width(); ++x) {
            if (showsAt(x, y)) {
                return ScreenRect{x, y, frame.width(), frame.height()};
            }
        }
    }
    return std::nullopt;
}

std::set<std::string> mappedLibraries(int pid) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::set<std::string> libraries;
    for (std::string line; std::getline(maps, line);) {
        if (const auto slash = line.find('/');
            slash != std::string::npos && line.find(".so", slash) != std::string::npos) {
            libraries.insert(line.substr(slash));
        }
    }
    return libraries;
}

bool grimInstalled() {
    return std::system("command -v grim >/dev/null 2>&1") == 0;
}

TEST(ServerSideDecorations, TheCompositorDrawsTheTitleBarAndNoDrawingLibraryIsMapped) {
    if (!SwayCompositor::installed()) {
        GTEST_SKIP() << "sway is not installed (Debian package sway): no compositor that draws "
                        "title bars itself to run the mixer under";
    }
    const std::vector<std::unique_ptr<Surface>> expected = offscreenFrames({"screenshot"});
    ASSERT_FALSE(::testing::Test::HasFailure());

    SwayCompositor sway(testFileName(".sway.log"));
    // Sway headless has no input devices; the window needs a seat with a pointer.
    sway.addPointer(kPointerDevice);

    // The protocol's messages on stderr show what the compositor answered.
    std::vector<std::string> environment = sway.clientEnvironment();
    environment.push_back("WAYLAND_DEBUG=1");
    ChildProcess mixer({kMixer, "--platform", "wayland"}, programEnvironment(environment));

    // The window asks for the compositor's decorations (mode 2, server side); the title bar
    // on the output below shows that it got them.
    const auto deadline = std::chrono::steady_clock::now() + seconds(20);
    auto askedForServerSide = [&] {
        return mixer.errors().find("zxdg_toplevel_decoration_v1@") != std::string::npos &&
               mixer.errors().find(".set_mode(2)") != std::string::npos;
    };
    while (!askedForServerSide() && mixer.running() &&
           std::chrono::steady_clock::now() < deadline) {
        mixer.waitForOutput([](const std::string&) { return false; },
                            std::chrono::milliseconds(50));
    }
    std::ofstream(testFileName(".trace.txt")) << mixer.errors();
    ASSERT_TRUE(askedForServerSide())
        << "the window did not ask for the compositor's decorations (see "
        << testFileName(".trace.txt") << ")";

    if (!grimInstalled()) {
        std::cout << "grim is not installed (Debian package grim): the frame on the output is "
                     "not compared\n";
    } else {
        const std::string shotFile = testFileName(".output.png");
        std::optional<ScreenRect> frame;
        std::unique_ptr<Surface> shot;
        while (!frame && mixer.running() && std::chrono::steady_clock::now() < deadline) {
            ChildProcess grim({"grim", shotFile}, sway.clientEnvironment());
            if (grim.waitForExit(seconds(10)) == 0) {
                shot = testing::loadPng(shotFile);
                frame = find(*shot, *expected[0]);
            }
            if (!frame) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        ASSERT_TRUE(frame) << "the mixer's start frame is not on sway's output (see " << shotFile
                           << ")";
        EXPECT_EQ(shot->width(), SwayCompositor::kOutputWidth);
        // The compositor's title bar lies right above the frame: one colour across, unlike
        // the output's background around the window.
        const Rgb background = shot->rgbAt(2, 2);
        const Rgb bar = shot->rgbAt(frame->x + 600, frame->y - 4);
        EXPECT_FALSE(bar == background) << "no title bar above the frame";
        EXPECT_TRUE(shot->rgbAt(frame->x + 630, frame->y - 4) == bar &&
                    shot->rgbAt(frame->x + 400, frame->y - 20) == bar)
            << "the strip above the frame is not one title bar: " << testing::describe(bar);
    }

    const std::set<std::string> libraries = mappedLibraries(mixer.pid());
    std::cout << libraries.size() << " shared libraries mapped\n";
    for (const std::string& library : libraries) {
        for (const char* unwanted :
             {"libdecor", "libcairo", "libpango", "libX11", "libSDL2", "libtev_sdl"}) {
            EXPECT_EQ(library.find(unwanted), std::string::npos) << library;
        }
    }
    EXPECT_TRUE(std::any_of(libraries.begin(), libraries.end(), [](const std::string& library) {
        return library.find("libtev_wayland") != std::string::npos;
    }));
    mixer.signal(SIGTERM);
    EXPECT_EQ(mixer.waitForExit(seconds(10)), 128 + SIGTERM);
}

}  // namespace
}  // namespace tev::e2e
