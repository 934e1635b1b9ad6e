#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/child_process.hpp"
#include "tev/surface.hpp"
#include "x_client.hpp"
#include "xvfb_server.hpp"

namespace tev::e2e {

using std::chrono::milliseconds;
using testing::ChildProcess;

// Paths of the programs under test, set by the build.
inline const std::string kMixer = TEV_E2E_MIXER;
inline const std::string kSliderProbe = TEV_E2E_SLIDER_PROBE;

// The environment of a program under test: `extra` (NAME=VALUE), and the leak suppressions
// that the sanitizer build needs for system libraries the programs load. The desktop's scale
// settings of the test's own environment are cleared.
std::vector<std::string> programEnvironment(std::vector<std::string> extra = {});

// Whether `program` is an executable file in one of PATH's folders (/usr/bin and /bin when
// PATH is not set): the tests of an outside program skip where it is missing.
bool onPath(std::string_view program);

// Whether `shot` shows `frame` with its top-left corner at (x, y) and the grey margin of a
// window larger than its frame (#808080) on every other pixel; on the first difference, says
// where.
::testing::AssertionResult showsFrameOnMargin(const Screenshot& shot, const Surface& frame, int x,
                                              int y);

// The window backend the tests run against: TEV_E2E_PLATFORM (x11 or sdl; the build runs
// every test once for each), or auto when it is not set.
const std::string& platformUnderTest();
// A program's command line with `--platform` of the backend under test.
std::vector<std::string> onPlatformUnderTest(std::vector<std::string> arguments);

// The screen of a test's X server: big enough for the window at scale 2 with room around it
// for the pointer to leave it.
struct ScreenSize {
    int width = 1920;
    int height = 1200;
    // Bits a pixel: 24, or 8, 15, 16, 30.
    int depth = 24;
};

// A desktop for one test: an X server of its own (no window manager), the test's connection
// to it, and the programs the test starts on it. Everything ends with the object, in the
// right order, also when the test fails half-way.
class Desktop {
  public:
    explicit Desktop(ScreenSize screen = {}, const std::vector<std::string>& serverArguments = {});
    ~Desktop();

    const std::string& display() const { return server_->display(); }
    XClient& x() { return *client_; }

    // Starts a program with DISPLAY set to this desktop, on the backend under test, with
    // `environment` (NAME=VALUE) added.
    ChildProcess& start(const std::vector<std::string>& arguments,
                        const std::vector<std::string>& environment = {});
    // Waits until the program shows a window titled `title`; answers it, or nothing when the
    // program ended or nothing showed within `limit`.
    std::optional<XWindowId> waitForWindow(ChildProcess& program, const std::string& title,
                                           milliseconds limit = std::chrono::seconds(20));
    // Ends the X server at once, as a crash would; the test's own connection closes first.
    void killServer();

  private:
    std::unique_ptr<XvfbServer> server_;
    std::unique_ptr<XClient> client_;
    // Programs end before the server they show on.
    std::vector<std::unique_ptr<ChildProcess>> programs_;
};

// A program's window on the desktop: input at the program's own device pixels (unscaled,
// top-left origin, possibly outside the window), sent as real pointer input.
class ProgramWindow {
  public:
    ProgramWindow(XClient& x, XWindowId id, int scale);

    XWindowId id() const { return id_; }
    const ScreenRect& placement() const { return placement_; }

    void press(int x, int y);
    void move(int x, int y);
    void release(int x, int y);
    // A key as a replay file names it ("Right", "shift+Tab", "ctrl+q"), typed into the window
    // after giving it the keyboard focus.
    void key(const std::string& name);
    // Notches of the wheel (negative: left, down) with the pointer at (x, y).
    void wheel(int x, int y, int right, int up);

    Screenshot capture();
    // Waits until the window shows exactly `expected` (a frame at the window's scale); on a
    // timeout names the first differing pixel and writes NAME.actual.png, NAME.expected.png
    // and NAME.diff.png to the test output folder.
    ::testing::AssertionResult waitUntilShows(const Surface& expected, const std::string& name,
                                              milliseconds limit = std::chrono::seconds(10));

  private:
    void moveTo(int x, int y);

    XClient& x_;
    XWindowId id_;
    int scale_;
    ScreenRect placement_;
};

// The path of a file the current test leaves in the test output folder: the test's name and
// `suffix`, with `/` and spaces replaced.
std::string testFileName(const std::string& suffix);

// The mixer's frames from the offscreen backend at `scale`, one for each `screenshot` line
// among `actions` (replay lines), in order.
std::vector<std::unique_ptr<Surface>> offscreenFrames(const std::vector<std::string>& actions,
                                                      int scale = 1);

// A program's output (a probe's tracking callbacks, say) line by line.
std::vector<std::string> lines(const std::string& text);

}  // namespace tev::e2e
