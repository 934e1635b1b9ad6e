// Start-up messages that say what happened: each case runs a built program as a user runs it
// and checks its exit status and the one line it prints.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/child_process.hpp"
#include "support/golden.hpp"
#include "tev/application.hpp"
#include "tev/runtime_error.hpp"
#include "tev/tev_static.hpp"
#include "tev/tevslid.hpp"
#include "tev/version.hpp"

namespace tev {
namespace {

using testing::ProcessResult;
using testing::runProcess;

constexpr std::chrono::seconds kTimeout{120};
const std::string kMixer = TEV_SLIDRGB_PROGRAM;
const std::string kMisuse = TEV_MISUSE_PROGRAM;
const std::string kLibraryVersion = std::string("(tevslider ") + Version + ")";

// The program with its standard output sent to /dev/full, where every write fails.
std::vector<std::string> toFullDisk(std::vector<std::string> argv) {
    argv.insert(argv.begin(), {"/bin/sh", "-c", "exec \"$0\" \"$@\" >/dev/full"});
    return argv;
}

// A display number no X server uses: neither its socket nor its lock file exists.
std::string unusedDisplay() {
    for (int number = 987;; ++number) {
        const std::string n = std::to_string(number);
        if (!std::filesystem::exists("/tmp/.X11-unix/X" + n) &&
            !std::filesystem::exists("/tmp/.X" + n + "-lock")) {
            return ":" + n;
        }
    }
}

struct MessageCase {
    std::string name;
    std::vector<std::string> argv;
    std::vector<std::pair<std::string, std::string>> environment;
    int exitStatus;
    std::string standardOutput;
    std::string standardError;  // the whole of it
};

void expectRun(const MessageCase& c) {
    SCOPED_TRACE(c.name);
    const ProcessResult result = runProcess(c.argv, c.environment, kTimeout);
    ASSERT_TRUE(result.exited) << result.describe() << "\nstderr:\n" << result.standardError;
    EXPECT_EQ(result.exitStatus, c.exitStatus) << "stderr:\n" << result.standardError;
    EXPECT_EQ(result.standardOutput, c.standardOutput);
    EXPECT_EQ(result.standardError, c.standardError);
}

TEST(StartupMessagesTest, VersionNamesTheProgramAndTheLibraryBesideIt) {
    const MessageCase cases[] = {
        {"a program that declares its version",
         {kMixer, "--version"},
         {},
         0,
         "slidrgb " + std::string(Version) + " " + kLibraryVersion + "\n",
         ""},
        {"a program that declares none",
         {kMisuse, "--version"},
         {},
         0,
         "misuse_program " + kLibraryVersion + "\n",
         ""},
    };
    for (const MessageCase& c : cases) {
        expectRun(c);
    }
}

TEST(StartupMessagesTest, HelpOrVersionThatCannotBeWrittenIsAnError) {
    const MessageCase cases[] = {
        {"--help",
         toFullDisk({kMixer, "--help"}),
         {},
         1,
         "",
         "slidrgb: cannot write the help to standard output: No space left on device\n"},
        {"--version",
         toFullDisk({kMixer, "--version"}),
         {},
         1,
         "",
         "slidrgb: cannot write the version to standard output: No space left on device\n"},
    };
    for (const MessageCase& c : cases) {
        expectRun(c);
    }
}

TEST(StartupMessagesTest, ScreenshotNamesAreCheckedBeforeTheRunAndFailuresSayWhy) {
    const std::string jpeg = testing::outputPath("mixer.jpg");
    const std::string noFolder = testing::outputPath("no-such-folder/mixer.png");
    const std::string folderNamedPng = testing::outputPath("folder.png");
    std::filesystem::remove(jpeg);
    std::filesystem::create_directories(folderNamedPng);
    const std::string replay = TEV_DEMO_REPLAY;
    const MessageCase cases[] = {
        {"a name that does not end in .png",
         {kMixer, "--platform", "offscreen", "--replay", replay, "--screenshot", jpeg},
         {},
         2,
         "",
         "slidrgb: --screenshot saves PNG pictures only: \"" + jpeg +
             "\" does not end in .png (see --help)\n"},
        {"a folder that does not exist",
         {kMixer, "--platform", "offscreen", "--replay", replay, "--screenshot", noFolder},
         {},
         2,
         "",
         "slidrgb: cannot save the screenshot \"" + noFolder + "\": \"" +
             testing::outputPath("no-such-folder") + "\" does not exist\n"},
        {"a file the system will not write",
         {kMixer, "--platform", "offscreen", "--screenshot", folderNamedPng},
         {},
         1,
         "",
         "slidrgb: error: screenshot: cannot write \"" + folderNamedPng + "\": Is a directory\n"},
    };
    for (const MessageCase& c : cases) {
        expectRun(c);
    }
    EXPECT_FALSE(std::filesystem::exists(jpeg));
}

// Offscreen with neither input nor a screenshot the program ends at once: it says so, at a
// terminal and through a pipe alike, and still ends with status 0.
TEST(StartupMessagesTest, OffscreenWithNothingToShowSaysSo) {
    const std::string note =
        "slidrgb: ran offscreen with no input and ended at once, with nothing to show; give it "
        "input with --replay FILE, or save the window with --screenshot FILE.png";
    const ProcessResult atTerminal = runProcess({"script", "--quiet", "--return", "--command",
                                                 kMixer + " --platform offscreen", "/dev/null"},
                                                {}, kTimeout);
    ASSERT_TRUE(atTerminal.exited) << atTerminal.describe();
    EXPECT_EQ(atTerminal.exitStatus, 0);
    // The terminal ends the line with a carriage return too.
    EXPECT_EQ(atTerminal.standardOutput, note + "\r\n");

    expectRun({"through a pipe", {kMixer, "--platform", "offscreen"}, {}, 0, "", note + "\n"});
}

#ifdef TEV_HAVE_SDL_BACKEND
TEST(StartupMessagesTest, AnUnreachableDisplayIsNamed) {
    const std::string display = unusedDisplay();
    // The sanitizer build's leak check is told about the system libraries' own leaks.
    const std::pair<std::string, std::string> leakSuppressions{
        "LSAN_OPTIONS", "suppressions=" TEV_LSAN_SUPPRESSIONS ":print_suppressions=0"};
    const ProcessResult mixer =
        runProcess({kMixer}, {{"DISPLAY", display}, leakSuppressions}, kTimeout);
    ASSERT_TRUE(mixer.exited) << mixer.describe();
    EXPECT_EQ(mixer.exitStatus, 2);
    EXPECT_NE(mixer.standardError.find("DISPLAY=" + display), std::string::npos)
        << mixer.standardError;

    // scripts/run-mixer says the same before it falls back to the offscreen demo.
    const ProcessResult script =
        runProcess({"bash", TEV_RUN_MIXER_SCRIPT},
                   {{"SLIDRGB", kMixer}, {"DISPLAY", display}, leakSuppressions}, kTimeout);
    ASSERT_TRUE(script.exited) << script.describe();
    EXPECT_EQ(script.exitStatus, 0) << script.standardError;
    EXPECT_EQ(script.standardOutput.rfind("No window: the X display DISPLAY=" + display +
                                              " did not answer; running an offscreen demo",
                                          0),
              0u)
        << script.standardOutput;
}
#endif

// scripts/run-mixer --help is the mixer's help and nothing else: no demo, no picture.
TEST(StartupMessagesTest, RunMixerPassesHelpThrough) {
    const ProcessResult help = runProcess({kMixer, "--help"}, {}, kTimeout);
    const ProcessResult script =
        runProcess({"bash", TEV_RUN_MIXER_SCRIPT, "--help"}, {{"SLIDRGB", kMixer}}, kTimeout);
    ASSERT_TRUE(script.exited) << script.describe();
    EXPECT_EQ(script.exitStatus, 0);
    EXPECT_EQ(script.standardOutput, help.standardOutput);
    EXPECT_EQ(script.standardError, "");
}

// A control made before any application runs (a global, or code before start-up) is told what
// it did and where controls belong, not which internal call failed.
TEST(StartupMessagesTest, AControlMadeBeforeTheApplicationRunsNamesTheMistake) {
    ASSERT_EQ(Application::currentOrNull(), nullptr);
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"a static control", [] { TevStatic::New()->Create(); }},
        {"a slider",
         [] {
             TevSlider::New(nullptr, nullptr, PositionPair{10, 10}, SizePair{200, 40})->Create();
         }},
    };
    for (const auto& [name, makeControl] : cases) {
        SCOPED_TRACE(name);
        try {
            makeControl();
            ADD_FAILURE() << "no error";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Create: a control was made before the application runs; make controls in "
                      "Main (or in the procedure given to runApplication), once the application "
                      "window exists");
        }
    }
}

}  // namespace
}  // namespace tev
