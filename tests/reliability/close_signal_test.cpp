// A signal that asks the program to close reaches an offscreen replay between two of its
// actions, as it reaches a window between two of the user's: the drag under way ends with its
// release, the rest of the replay is not played, the --screenshot is written and the status
// is 128 + the signal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/child_process.hpp"
#include "support/golden.hpp"
#include "tev/surface.hpp"

namespace tev {
namespace {

using std::chrono::seconds;
using testing::ChildProcess;

const std::string kMixer = TEV_SLIDRGB_PROGRAM;

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}

// What the kernel says the process waits in: "wait_for_partner" while it opens a named pipe
// that nobody has opened from the other end.
std::string waitingIn(pid_t pid) {
    std::ifstream wchan("/proc/" + std::to_string(pid) + "/wchan");
    std::string name;
    std::getline(wchan, name);
    return name;
}

bool samePixels(const Surface& a, const Surface& b) {
    if (a.width() != b.width() || a.height() != b.height()) {
        return false;
    }
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                return false;
            }
        }
    }
    return true;
}

TEST(OffscreenCloseSignal, EndsTheReplayBetweenActionsWithTheDragReleased) {
    const std::string base = testing::outputPath("offscreen-close-signal");
    // The red knob dragged to the third cell and let go there: how the window must look.
    writeFile(base + ".expected.replay", "press 110 180\nmove 150 180\nrelease 150 180\n");
    ChildProcess reference({kMixer, "--platform", "offscreen", "--replay",
                            base + ".expected.replay", "--screenshot", base + ".expected.png"});
    ASSERT_EQ(reference.waitForExit(seconds(30)), 0) << reference.errors();

    // The session stops on a screenshot into a named pipe until the test reads it: the signal
    // arrives while the knob is held, and before the rest of the drag.
    const std::string pipe = base + ".pause.png";
    std::filesystem::remove(pipe);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    writeFile(base + ".replay", "press 110 180\nmove 150 180\nscreenshot " + pipe +
                                    "\nmove 250 180\nrelease 250 180\n");
    const std::string end = base + ".end.png";
    std::filesystem::remove(end);
    ChildProcess mixer(
        {kMixer, "--platform", "offscreen", "--replay", base + ".replay", "--screenshot", end});
    const auto deadline = std::chrono::steady_clock::now() + seconds(20);
    while (waitingIn(mixer.pid()) != "wait_for_partner" && mixer.running() &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(waitingIn(mixer.pid()), "wait_for_partner") << mixer.errors();
    mixer.signal(SIGTERM);
    {
        // Read the paused screenshot, so the session goes on.
        std::ifstream paused(pipe, std::ios::binary);
        std::string ignored((std::istreambuf_iterator<char>(paused)), {});
    }

    EXPECT_EQ(mixer.waitForExit(seconds(20)), 128 + SIGTERM) << mixer.errors();
    EXPECT_FALSE(mixer.endingSignal());
    EXPECT_EQ(mixer.errors(), "");
    const std::unique_ptr<Surface> shown = testing::loadPng(end);
    const std::unique_ptr<Surface> expected = testing::loadPng(base + ".expected.png");
    EXPECT_TRUE(samePixels(*shown, *expected))
        << "compare " << end << " with " << base << ".expected.png";
    std::filesystem::remove(pipe);
}

}  // namespace
}  // namespace tev
