/*
 * Runs the end-to-end tests' programs on an X server of their own and drives their windows through
 * real input. A Desktop owns the server, the test's client connection and the programs it starts,
 * and start rewrites each command line for the backend under test and adds DISPLAY and the leak
 * suppressions to the environment. ProgramWindow maps a program's device pixels to screen pixels
 * through the window placement it reads once, and sends pointer, key and wheel input through the
 * client. Screenshots are compared pixel by pixel with expected frames, which offscreenFrames gets
 * by replaying actions through the mixer's offscreen backend. Files a test leaves are named by
 * testFileName.
 */
#include "desktop.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/golden.hpp"
#include "support/test_app.hpp"

namespace tev::e2e {

namespace {

using Clock = std::chrono::steady_clock;

// Sizes are compared first, so the pixel scan never reads past either picture. The scan goes row
// by row and reports only the first pixel that differs; nothing means the pictures are equal.
std::optional<std::string> firstDifference(const Screenshot& actual, const Surface& expected) {
    if (actual.width != expected.width() || actual.height != expected.height()) {
        return "the window is " + std::to_string(actual.width) + "x" +
               std::to_string(actual.height) + ", expected " + std::to_string(expected.width()) +
               "x" + std::to_string(expected.height());
    }
    for (int y = 0; y < actual.height; ++y) {
        for (int x = 0; x < actual.width; ++x) {
            const Rgb seen = actual.at(x, y);
            const Rgb wanted = expected.rgbAt(x, y);
            if (!(seen == wanted)) {
                return "first difference at (" + std::to_string(x) + ", " + std::to_string(y) +
                       "): " + testing::describe(seen) + ", expected " + testing::describe(wanted);
            }
        }
    }
    return std::nullopt;
}

void writeDiff(const Screenshot& actual, const Surface& expected, const std::string& path) {
    // Starts from a copy of the capture: where the sizes differ, pixels outside the expected frame
    // keep the capture's own colors.
    Screenshot diff = actual;
    for (int y = 0; y < diff.height && y < expected.height(); ++y) {
        for (int x = 0; x < diff.width && x < expected.width(); ++x) {
            const bool same = actual.at(x, y) == expected.rgbAt(x, y);
            // Each compared pixel becomes 0xFFFFFF where both agree and 0xFF0000 where they
            // differ.
            diff.pixels[static_cast<std::size_t>(y) * diff.width + x] = same ? 0xFFFFFF : 0xFF0000;
        }
    }
    diff.writePng(path);
}

}  // namespace

::testing::AssertionResult showsFrameOnMargin(const Screenshot& shot, const Surface& frame, int x,
                                              int y) {
    constexpr Rgb kMargin{128, 128, 128};
    for (int sy = 0; sy < shot.height; ++sy) {
        for (int sx = 0; sx < shot.width; ++sx) {
            // Every pixel of the shot is checked. Those inside the frame's rectangle at (x, y) are
            // compared with the frame at their offset, and all others with the margin's grey.
            const bool inFrame =
                sx >= x && sy >= y && sx < x + frame.width() && sy < y + frame.height();
            const Rgb wanted = inFrame ? frame.rgbAt(sx - x, sy - y) : kMargin;
            if (!(shot.at(sx, sy) == wanted)) {
                return ::testing::AssertionFailure() << "at (" << sx << ", " << sy << ") "
                                                     << (inFrame ? "in the frame" : "in the margin")
                                                     << ": " << testing::describe(shot.at(sx, sy))
                                                     << ", expected " << testing::describe(wanted);
            }
        }
    }
    return ::testing::AssertionSuccess();
}

bool onPath(std::string_view program) {
    const char* path = std::getenv("PATH");
    std::string_view folders = path != nullptr ? path : "/usr/bin:/bin";
    while (!folders.empty()) {
        // Without a further ':' find gives npos, and min turns that into the end of the last
        // folder.
        const std::size_t end = std::min(folders.find(':'), folders.size());
        // An empty folder in PATH (as in "a::b") gives the bare program name, which access looks
        // up in the working directory.
        const std::filesystem::path candidate =
            std::filesystem::path(folders.substr(0, end)) / program;
        if (access(candidate.c_str(), X_OK) == 0) {
            return true;
        }
        // Skips the folder and its ':'. min keeps the last folder, which has no ':', from going
        // past the end.
        folders.remove_prefix(std::min(end + 1, folders.size()));
    }
    return false;
}

std::vector<std::string> programEnvironment(std::vector<std::string> extra) {
    // Set but empty counts as not set.
    for (const char* scaleSetting : {"GDK_SCALE=", "QT_SCALE_FACTOR="}) {
        // The name is the setting without its trailing '=', so a caller's "GDK_SCALE=2" is kept
        // and the empty setting is added only when the caller gives none.
        const std::string name = std::string(scaleSetting).substr(0, std::strlen(scaleSetting) - 1);
        if (std::none_of(extra.begin(), extra.end(),
                         [&](const std::string& entry) { return entry.starts_with(name + "="); })) {
            extra.push_back(scaleSetting);
        }
    }
    // Added to every environment. The suppressions path comes from the build as a string literal
    // joined to the option text.
    extra.push_back("LSAN_OPTIONS=suppressions=" TEV_E2E_LSAN_SUPPRESSIONS ":print_suppressions=0");
    return extra;
}

std::vector<std::unique_ptr<Surface>> offscreenFrames(const std::vector<std::string>& actions,
                                                      int scale) {
    const std::string base = testFileName("");
    std::vector<std::string> shots;
    {
        // The inner block closes the replay file, so it is complete on disk before the mixer reads
        // it.
        std::ofstream replay(base + ".replay");
        for (const std::string& action : actions) {
            if (action == "screenshot") {
                // Shots are numbered in the order they appear, so the frames come back in the same
                // order as the screenshot lines.
                shots.push_back(base + ".offscreen" + std::to_string(shots.size()) + ".png");
                replay << "screenshot " << shots.back() << "\n";
            } else {
                replay << action << "\n";
            }
        }
    }
    // Always the native mixer on the offscreen backend, not the command line from
    // onPlatformUnderTest, so the expected frames do not depend on the backend under test.
    ChildProcess offscreen({kMixer, "--platform", "offscreen", "--scale", std::to_string(scale),
                            "--replay", base + ".replay"},
                           programEnvironment());
    EXPECT_EQ(offscreen.waitForExit(std::chrono::seconds(30)), 0) << offscreen.errors();
    std::vector<std::unique_ptr<Surface>> frames;
    for (const std::string& shot : shots) {
        frames.push_back(testing::loadPng(shot));
    }
    return frames;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    // getline drops each '\n', so trailing output with a final newline adds no empty last line,
    // and empty text gives no lines.
    for (std::string line; std::getline(in, line);) {
        result.push_back(line);
    }
    return result;
}

std::string testFileName(const std::string& suffix) {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The backend's name first: the same test runs against each backend (and X11 over
    // PutImage too), maybe at once.
    const char* noSharedMemory = std::getenv("TEV_X11_NO_SHM");
    // Only whether TEV_X11_NO_SHM is set counts, not its value. Outside a running test the name
    // falls back to "e2e".
    std::string name = platformUnderTest() + (noSharedMemory != nullptr ? "-putimage." : ".");
    name += info != nullptr ? std::string(info->test_suite_name()) + "." + info->name()
                            : std::string("e2e");
    name += suffix;
    for (char& c : name) {
        // A parameterized test's names hold '/'. For example, suite "Signals/CloseSignalTest",
        // test "Ends/SIGTERM" and suffix ".end.png" on x11 give
        // "x11.Signals_CloseSignalTest.Ends_SIGTERM.end.png".
        if (c == '/' || c == ' ') {
            c = '_';
        }
    }
    return testing::outputPath(name);
}

const std::string& platformUnderTest() {
    // Read once, on first use; an unset or empty variable gives "auto".
    static const std::string platform = [] {
        const char* chosen = std::getenv("TEV_E2E_PLATFORM");
        return std::string(chosen != nullptr && *chosen != '\0' ? chosen : "auto");
    }();
    return platform;
}

#ifdef TEV_E2E_WINDOWS_MIXER
// The Windows build of the mixer, under Wine: the same tests, the same X server, the same
// expected frames (from the Linux mixer offscreen).
bool underWine() {
    return platformUnderTest() == "win32";
}

// Ends the Wine session of the tests' prefix, so that the next test's programs start one on
// their own X server.
void stopWine() {
    // Waits up to 30 seconds for the session to end and ignores the exit status.
    ChildProcess stop({TEV_E2E_WINE_RUN, "--stop"}, {});
    stop.waitForExit(std::chrono::seconds(30));
}
#else
bool underWine() {
    return false;
}
void stopWine() {}
#endif

std::vector<std::string> onPlatformUnderTest(std::vector<std::string> arguments) {
#ifdef TEV_E2E_WINDOWS_MIXER
    if (underWine()) {
        // Only the mixer has a Windows build; other programs, such as the slider probe, keep their
        // own path.
        if (arguments[0] == kMixer) {
            arguments[0] = TEV_E2E_WINDOWS_MIXER;
        }
        // The result runs the Windows mixer through the Wine runner: {runner, program,
        // "--platform", "win32", the rest}.
        arguments.insert(arguments.begin() + 1, {"--platform", "win32"});
        arguments.insert(arguments.begin(), TEV_E2E_WINE_RUN);
        return arguments;
    }
#endif
    // `arguments` must hold at least the program. {probe, "--screenshot", s} becomes {probe,
    // "--platform", "x11", "--screenshot", s} when x11 is under test.
    arguments.insert(arguments.begin() + 1, {"--platform", platformUnderTest()});
    return arguments;
}

Desktop::Desktop(ScreenSize screen, const std::vector<std::string>& serverArguments)
    : server_(std::make_unique<XvfbServer>(screen.width, screen.height, testFileName(".xvfb.log"),
                                           serverArguments, XvfbOptions{screen.depth, false})),
      client_(std::make_unique<XClient>(server_->display())) {
    if (underWine()) {
        // Ends any Wine session left over, so this test's programs start one on this server.
        stopWine();
    }
}

Desktop::~Desktop() {
    // Teardown runs in a set order: programs first, then the Wine session, then the client
    // connection, and the server last.
    programs_.clear();
    if (underWine()) {
        stopWine();
    }
    client_.reset();
    server_.reset();
}

ChildProcess& Desktop::start(const std::vector<std::string>& arguments,
                             const std::vector<std::string>& environment) {
    std::vector<std::string> extra = environment;
    extra.push_back("DISPLAY=" + display());
    programs_.push_back(std::make_unique<ChildProcess>(onPlatformUnderTest(arguments),
                                                       programEnvironment(std::move(extra))));
    // The ChildProcess lives on the heap, so this reference stays valid when later starts grow the
    // vector.
    return *programs_.back();
}

std::optional<XWindowId> Desktop::waitForWindow(ChildProcess& program, const std::string& title,
                                                milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    // Polls every 20 ms and gives up early once the program has ended, since no window can then
    // appear.
    while (Clock::now() < deadline && program.running()) {
        if (const std::optional<XWindowId> window = client_->findWindow(title)) {
            return window;
        }
        std::this_thread::sleep_for(milliseconds(20));
    }
    return std::nullopt;
}

void Desktop::killServer() {
    // The connection is closed before the server dies under it.
    client_.reset();
    server_->kill();
}

ProgramWindow::ProgramWindow(XClient& x, XWindowId id, int scale)
    : x_(x), id_(id), scale_(scale), placement_(x.placement(id)) {}

void ProgramWindow::moveTo(int x, int y) {
    // Screen point = placement + device pixel * scale. For example, placement (100, 50) at scale 2
    // puts device (110, 180) at screen (320, 410).
    x_.movePointer(placement_.x + x * scale_, placement_.y + y * scale_);
}

void ProgramWindow::press(int x, int y) {
    moveTo(x, y);
    x_.pressLeftButton();
}

void ProgramWindow::move(int x, int y) {
    moveTo(x, y);
}

void ProgramWindow::release(int x, int y) {
    moveTo(x, y);
    x_.releaseLeftButton();
}

void ProgramWindow::key(const std::string& name) {
    std::string symbol = name;
    bool shift = false;
    bool control = false;
    // Strips prefixes in any order, so "ctrl+shift+Tab" sets both flags and leaves "Tab".
    for (;;) {
        if (symbol.starts_with("shift+")) {
            shift = true;
            symbol.erase(0, 6);
        } else if (symbol.starts_with("ctrl+")) {
            control = true;
            symbol.erase(0, 5);
        } else {
            break;
        }
    }
    // With Shift held, the Tab key gives the symbol ISO_Left_Tab on X11.
    if (shift && symbol == "Tab") {
        symbol = "ISO_Left_Tab";
    }
    // The window gets the keyboard focus before each key, since no window manager gives it.
    x_.focus(id_);
    x_.typeKey(symbol, shift, control);
}

void ProgramWindow::wheel(int x, int y, int right, int up) {
    moveTo(x, y);
    // X11 reports the wheel as buttons: 4 up, 5 down, 6 left, 7 right, one click a notch.
    for (int notch = 0; notch < std::abs(up); ++notch) {
        x_.clickButton(up > 0 ? 4 : 5);
    }
    for (int notch = 0; notch < std::abs(right); ++notch) {
        x_.clickButton(right > 0 ? 7 : 6);
    }
}

Screenshot ProgramWindow::capture() {
    return x_.capture(placement_);
}

::testing::AssertionResult ProgramWindow::waitUntilShows(const Surface& expected,
                                                         const std::string& name,
                                                         milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    // Captures before checking the deadline, so even a zero limit compares one screenshot.
    for (;;) {
        const Screenshot shot = capture();
        const std::optional<std::string> difference = firstDifference(shot, expected);
        if (!difference) {
            return ::testing::AssertionSuccess();
        }
        if (Clock::now() >= deadline) {
            // Files are written only when the wait fails, named after the test and `name`.
            const std::string base = testFileName("." + name);
            shot.writePng(base + ".actual.png");
            expected.writePng(base + ".expected.png");
            writeDiff(shot, expected, base + ".diff.png");
            return ::testing::AssertionFailure()
                   << "the window does not show \"" << name << "\" after " << limit.count()
                   << " ms: " << *difference << " (see " << base << ".actual.png and .diff.png)";
        }
        std::this_thread::sleep_for(milliseconds(20));
    }
}

}  // namespace tev::e2e
