// SIGTERM, SIGINT and SIGHUP ask the program to close, as the window's close button does: a
// drag under way gets its release and exactly one EndTrack, the --screenshot is written, and
// the program then ends with status 128 + the signal (it exits so; no signal kills it). A
// second signal while the close is under way ends it at once.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "desktop.hpp"
#include "support/golden.hpp"

namespace tev::e2e {
namespace {

using std::chrono::seconds;

bool printed(ChildProcess& probe, const std::string& line) {
    return probe.waitForOutput(
        [&](const std::string& output) {
            const std::vector<std::string> seen = lines(output);
            return std::find(seen.begin(), seen.end(), line) != seen.end();
        },
        seconds(10));
}

struct CloseSignal {
    const char* name;
    int number;
};

void PrintTo(const CloseSignal& signal, std::ostream* out) {
    *out << signal.name;
}

class CloseSignalTest : public ::testing::TestWithParam<CloseSignal> {};

TEST_P(CloseSignalTest, EndsTheDragTakesTheScreenshotAndExitsWith128PlusTheSignal) {
    const CloseSignal& signal = GetParam();
    const std::string screenshot = testFileName(".end.png");
    std::filesystem::remove(screenshot);
    Desktop desktop;
    ChildProcess& probe = desktop.start({kSliderProbe, "--screenshot", screenshot});
    const std::optional<XWindowId> id = desktop.waitForWindow(probe, "slider_probe");
    ASSERT_TRUE(id) << probe.errors();
    ProgramWindow window(desktop.x(), *id, 1);
    window.press(110, 180);
    ASSERT_TRUE(printed(probe, "BeginTrack")) << probe.output();
    window.move(150, 180);
    ASSERT_TRUE(printed(probe, "Track 3")) << probe.output();

    probe.signal(signal.number);
    EXPECT_EQ(probe.waitForExit(seconds(10)), 128 + signal.number) << probe.errors();
    EXPECT_FALSE(probe.endingSignal()) << "killed by the signal instead of closing";
    EXPECT_EQ(lines(probe.output()),
              (std::vector<std::string>{"BeginTrack", "Track 3", "EndTrack"}));
    EXPECT_EQ(probe.errors(), "");
    const std::unique_ptr<Surface> frame = testing::loadPng(screenshot);
    ASSERT_NE(frame, nullptr) << "no screenshot at " << screenshot;
    EXPECT_EQ(frame->width(), 640);
}

INSTANTIATE_TEST_SUITE_P(Signals, CloseSignalTest,
                         ::testing::Values(CloseSignal{"SIGTERM", SIGTERM},
                                           CloseSignal{"SIGINT", SIGINT},
                                           CloseSignal{"SIGHUP", SIGHUP}),
                         [](const ::testing::TestParamInfo<CloseSignal>& info) {
                             return std::string(info.param.name);
                         });

// The close hangs on its screenshot: the file is a named pipe that nobody reads, so the write
// waits for ever. A second signal ends the program all the same, at once, with its own status.
TEST(CloseSignal, ASecondSignalDuringASlowCloseEndsTheProgramAtOnce) {
    const std::string screenshot = testFileName(".pipe.png");
    std::filesystem::remove(screenshot);
    ASSERT_EQ(::mkfifo(screenshot.c_str(), 0600), 0);
    Desktop desktop;
    ChildProcess& probe = desktop.start({kSliderProbe, "--screenshot", screenshot});
    const std::optional<XWindowId> id = desktop.waitForWindow(probe, "slider_probe");
    ASSERT_TRUE(id) << probe.errors();
    ProgramWindow window(desktop.x(), *id, 1);
    window.press(110, 180);
    ASSERT_TRUE(printed(probe, "BeginTrack")) << probe.output();

    probe.signal(SIGTERM);
    ASSERT_TRUE(printed(probe, "EndTrack")) << probe.output();
    EXPECT_TRUE(probe.running()) << "the close should wait on the screenshot's pipe";
    probe.signal(SIGINT);
    EXPECT_EQ(probe.waitForExit(seconds(10)), 128 + SIGINT) << probe.errors();
    EXPECT_FALSE(probe.endingSignal());
    std::filesystem::remove(screenshot);
}

}  // namespace
}  // namespace tev::e2e
