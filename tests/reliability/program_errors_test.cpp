// Bad input to a whole program ends it with one clear line on stderr and a defined exit
// status, never a crash or a hang: the built programs run as a user runs them.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "support/child_process.hpp"
#include "support/golden.hpp"

namespace tev {
namespace {

using testing::ProcessResult;
using testing::runProcess;

// Generous: the sanitizer build starts slowly; a hang shows as "timed out".
constexpr std::chrono::seconds kTimeout{120};

std::string writeFile(const std::string& name, const std::string& text) {
    const std::string path = testing::outputPath(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

struct ProgramCase {
    std::string name;
    std::vector<std::string> argv;
    std::string misuse;  // TEV_MISUSE, for the misuse program
    int exitStatus;
    std::string stderrLine;  // the one line expected, without its newline; "" for none
};

void expectRun(const ProgramCase& c) {
    SCOPED_TRACE(c.name);
    const ProcessResult result = runProcess(c.argv, {{"TEV_MISUSE", c.misuse}}, kTimeout);
    ASSERT_TRUE(result.exited) << result.describe() << "\nstderr:\n" << result.standardError;
    EXPECT_EQ(result.exitStatus, c.exitStatus) << "stderr:\n" << result.standardError;
    EXPECT_EQ(result.standardError, c.stderrLine.empty() ? "" : c.stderrLine + "\n");
    EXPECT_EQ(result.standardOutput, "");
}

TEST(ProgramErrorsTest, SliderMisuseEndsTheProgramWithOneLineAndStatusOne) {
    const std::string program = TEV_MISUSE_PROGRAM;
    const std::vector<std::string> argv{program, "--platform", "offscreen"};
    const std::string name = "misuse_program: error: ";
    const ProgramCase cases[] = {
        {"no misuse", argv, "", 0,
         "misuse_program: ran offscreen with no input and ended at once, with nothing to show; "
         "give it input with --replay FILE, or save the window with --screenshot FILE.png"},
        {"Ticks below 2 at Create", argv, "ticks-below-two", 1,
         name + "Create: a slider needs at least 2 ticks, Ticks is 1"},
        {"SetEditBuffer outside the ticks", argv, "edit-buffer-outside", 1,
         name + "SetEditBuffer: tick index 11 is outside 1 to 10"},
        {"a position event without a position pair", argv, "position-not-a-pair", 1,
         name + "slider position event: expected a position pair message parameter, got number 3"},
        {"a malformed thumb bitmap", argv, "malformed-thumb-bitmap", 1,
         name + "bitmap resource 1003: truncated file header (needs 14 bytes, file has 6)"},
        // A control that a global object makes, before the program's start-up has run: the
        // same one line and status as any other misuse, not an abort.
        {"a control made before the application runs", argv, "control-before-start-up", 1,
         name + "Create: a control was made before the application runs; make controls in Main (or "
                "in the procedure given to runApplication), once the application window exists"},
    };
    for (const ProgramCase& c : cases) {
        expectRun(c);
    }
}

TEST(ProgramErrorsTest, AMalformedReplayFileEndsTheMixerWithOneLineAndStatusTwo) {
    const std::string mixer = TEV_SLIDRGB_PROGRAM;
    const std::string malformed = writeFile("malformed.replay", "press 110 180\nmove 130\n");
    const std::string binary = writeFile("binary.replay", std::string("\x7f\x45LF\x02\x01", 6));
    const std::string missing = testing::outputPath("no-such-file.replay");
    const std::string folder = testing::outputPath("");
    const std::string endless =
        writeFile("endless.replay", "press 110 180\nmove" + std::string(1 << 20, ' ') + "1 2\n");
    const std::string shotAfterCtrlQ =
        writeFile("shot-after-ctrl-q.replay", "click 150 180\nkey ctrl+q\nscreenshot late.png\n");
    const ProgramCase cases[] = {
        {"a screenshot after Ctrl+Q",
         {mixer, "--platform", "offscreen", "--replay", shotAfterCtrlQ},
         "",
         2,
         "slidrgb: " + shotAfterCtrlQ +
             ":3: \"screenshot\" after \"close\" (or \"key ctrl+q\") would never be taken (the "
             "program ends when it is asked to close)"},
        {"a line with one coordinate",
         {mixer, "--platform", "offscreen", "--replay", malformed},
         "",
         2,
         "slidrgb: " + malformed + ":2: \"move\" takes two coordinates, X and Y"},
        {"not a replay at all",
         {mixer, "--platform", "offscreen", "--replay", binary},
         "",
         2,
         "slidrgb: " + binary +
             ":1: unknown action \"\x7f\x45LF\x02\x01\" (expected press, move, release, click, "
             "key, wheel, close or screenshot)"},
        {"a missing file",
         {mixer, "--platform", "offscreen", "--replay", missing},
         "",
         2,
         "slidrgb: " + missing + ": cannot read the replay file: No such file or directory"},
        // A file that opens but cannot be read: the file and the system's reason, status 2.
        {"a file that fails to read",
         {mixer, "--platform", "offscreen", "--replay", "/proc/self/mem"},
         "",
         2,
         "slidrgb: /proc/self/mem: Input/output error"},
        {"a folder",
         {mixer, "--platform", "offscreen", "--replay", folder},
         "",
         2,
         "slidrgb: " + folder + ": is a folder, not a replay file"},
        // An endless stream without line ends is refused after its first 4 KiB, in bounded
        // memory and time, instead of being read whole.
        {"an endless stream of NUL bytes",
         {mixer, "--platform", "offscreen", "--replay", "/dev/zero"},
         "",
         2,
         "slidrgb: /dev/zero:1: holds binary data (a NUL byte), not a replay file"},
        {"a line without end",
         {mixer, "--platform", "offscreen", "--replay", endless},
         "",
         2,
         "slidrgb: " + endless + ":2: line too long (a replay line has at most 4096 characters)"},
    };
    for (const ProgramCase& c : cases) {
        expectRun(c);
    }
}

}  // namespace
}  // namespace tev
