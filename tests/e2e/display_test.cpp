// What happens around the display itself: none to be had at start-up, the X server going
// away while the program runs, and an idle program that must not keep waking up.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "desktop.hpp"

namespace tev::e2e {
namespace {

using std::chrono::seconds;

int lineCount(const std::string& text) {
    int count = 0;
    for (char c : text) {
        count += c == '\n' ? 1 : 0;
    }
    return count;
}

// A display number with no server behind it.
std::string unusedDisplay() {
    for (int number = 900;; ++number) {
        const std::string name = std::to_string(number);
        const std::filesystem::path socket = std::filesystem::path("/tmp/.X11-unix") / ("X" + name);
        const std::filesystem::path lock = std::filesystem::path("/tmp") / (".X" + name + "-lock");
        if (!std::filesystem::exists(socket) && !std::filesystem::exists(lock)) {
            return ":" + name;
        }
    }
}

struct NoDisplayCase {
    const char* name;
    std::vector<std::string> environment;
};

void PrintTo(const NoDisplayCase& noDisplay, std::ostream* out) {
    *out << noDisplay.name;
}

class NoDisplayTest : public ::testing::TestWithParam<NoDisplayCase> {};

TEST_P(NoDisplayTest, SaysSoInOneLineAndExitsWithStatusTwo) {
    ChildProcess mixer(onPlatformUnderTest({kMixer}), programEnvironment(GetParam().environment));
    EXPECT_EQ(mixer.waitForExit(seconds(20)), 2);
    EXPECT_EQ(lineCount(mixer.errors()), 1) << mixer.errors();
    EXPECT_NE(mixer.errors().find("cannot open"), std::string::npos) << mixer.errors();
    EXPECT_NE(mixer.errors().find("--platform offscreen"), std::string::npos) << mixer.errors();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoDisplayTest,
    ::testing::Values(NoDisplayCase{"DisplayNotSet", {}},
                      NoDisplayCase{"NoServerOnDisplay", {"DISPLAY=" + unusedDisplay()}},
                      // libwayland says its own line about these; the
                      // program's one line holds the reason instead.
                      NoDisplayCase{"WaylandWithoutRuntimeDir",
                                    {"WAYLAND_DISPLAY=wayland-0", "XDG_RUNTIME_DIR="}},
                      NoDisplayCase{"WaylandWithARelativeRuntimeDir",
                                    {"WAYLAND_DISPLAY=wayland-0", "XDG_RUNTIME_DIR=run/user"}}),
    [](const ::testing::TestParamInfo<NoDisplayCase>& info) {
        return std::string(info.param.name);
    });

// An X authority file with one key, in the file's format: each field a 2-byte big-endian
// length (the family a number) and its bytes.
void writeAuthority(const std::string& path, const std::string& key) {
    std::ofstream file(path, std::ios::binary);
    auto field = [&](const std::string& bytes) {
        file.put(static_cast<char>(bytes.size() >> 8)).put(static_cast<char>(bytes.size()));
        file << bytes;
    };
    file.put(1).put(0);  // FamilyLocal, 256
    field("anyhost");
    field("0");
    field("MIT-MAGIC-COOKIE-1");
    field(key);
}

// The SDL backend is a module loaded when chosen: one that is missing is one clear line that
// names it and what else to run, and status 2.
TEST(NoDisplay, AMissingSdlModuleGivesOneLineAndStatusTwo) {
    if (platformUnderTest() != "sdl") {
        GTEST_SKIP() << "about the SDL backend";
    }
    Desktop desktop;
    ChildProcess& mixer = desktop.start({kMixer}, {"TEV_SDL_MODULE=/nonexistent/libtev_sdl.so"});
    EXPECT_EQ(mixer.waitForExit(seconds(20)), 2);
    EXPECT_EQ(lineCount(mixer.errors()), 1) << mixer.errors();
    EXPECT_NE(mixer.errors().find("/nonexistent/libtev_sdl.so"), std::string::npos)
        << mixer.errors();
    EXPECT_NE(mixer.errors().find("--platform x11"), std::string::npos) << mixer.errors();
}

// A display whose server refuses the program (it wants a key the program does not have):
// one line, with the server's reason in it, and status 2.
TEST(NoDisplay, AServerThatRefusesTheConnectionGivesOneLineAndStatusTwo) {
    const std::string serverKeys = testFileName(".server-keys");
    const std::string programKeys = testFileName(".program-keys");
    writeAuthority(serverKeys, "0123456789abcdef");
    writeAuthority(programKeys, "fedcba9876543210");
    XvfbServer server(640, 480, testFileName(".xvfb.log"), {"-auth", serverKeys});
    ChildProcess mixer(
        onPlatformUnderTest({kMixer}),
        programEnvironment({"DISPLAY=" + server.display(), "XAUTHORITY=" + programKeys}));
    EXPECT_EQ(mixer.waitForExit(seconds(20)), 2);
    EXPECT_EQ(lineCount(mixer.errors()), 1) << mixer.errors();
    EXPECT_NE(mixer.errors().find("cannot open"), std::string::npos) << mixer.errors();
    EXPECT_NE(mixer.errors().find("--platform offscreen"), std::string::npos) << mixer.errors();
}

// A screen number in DISPLAY that names no screen of the server: one line, status 2, on both
// backends (the display library takes a negative one for the first screen, or fails inside
// its own start-up, where the line once went unseen).
TEST(NoDisplay, AScreenNumberThatNamesNoScreenGivesOneLineAndStatusTwo) {
    XvfbServer server(640, 480, testFileName(".xvfb.log"));
    for (const char* screen : {".-1", ".7"}) {
        SCOPED_TRACE(screen);
        ChildProcess mixer(onPlatformUnderTest({kMixer}),
                           programEnvironment({"DISPLAY=" + server.display() + screen}));
        EXPECT_EQ(mixer.waitForExit(seconds(20)), 2) << mixer.errors();
        EXPECT_EQ(lineCount(mixer.errors()), 1) << mixer.errors();
        EXPECT_NE(mixer.errors().find("cannot open"), std::string::npos) << mixer.errors();
    }
}

// The X server ends at moments spread over the program's start-up, while the display library
// may be in the middle of connecting: whatever the moment, one line and status 2.
TEST(DisplayLoss, ServerEndingDuringStartUpGivesOneLineAndStatusTwo) {
    for (int delay = 0; delay <= 80; delay += 10) {
        SCOPED_TRACE("server killed " + std::to_string(delay) + " ms after the start");
        XvfbServer server(640, 480, testFileName(".xvfb.log"));
        ChildProcess mixer(onPlatformUnderTest({kMixer}),
                           programEnvironment({"DISPLAY=" + server.display()}));
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        server.kill();
        const std::optional<int> status = mixer.waitForExit(seconds(20));
        ASSERT_TRUE(status) << "still running";
        EXPECT_EQ(*status, 2) << mixer.errors();
        EXPECT_EQ(lineCount(mixer.errors()), 1) << mixer.errors();
    }
}

// The X server ends (crashes) while the program waits, and in the middle of a drag, when the
// program holds a grab of the pointer.
TEST(DisplayLoss, ServerEndingUnderTheProgramGivesOneLineAndStatusTwo) {
    for (const bool inADrag : {false, true}) {
        SCOPED_TRACE(inADrag ? "in a drag" : "idle");
        Desktop desktop;
        ChildProcess& mixer = desktop.start({kMixer});
        const std::optional<XWindowId> id = desktop.waitForWindow(mixer, "slidrgb");
        ASSERT_TRUE(id) << mixer.errors();
        if (inADrag) {
            ProgramWindow window(desktop.x(), *id, 1);
            window.press(110, 180);
            // The red knob shows pressed: the drag is under way.
            const auto deadline = std::chrono::steady_clock::now() + seconds(10);
            while (!(window.capture().at(107, 173) == Rgb{128, 128, 128}) &&
                   std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            window.move(150, 180);
        }

        desktop.killServer();
        EXPECT_EQ(mixer.waitForExit(seconds(10)), 2) << mixer.errors();
        EXPECT_EQ(lineCount(mixer.errors()), 1) << mixer.errors();
        EXPECT_NE(mixer.errors().find("lost the connection to the display"), std::string::npos)
            << mixer.errors();
    }
}

// Another client destroys the program's window, or has the server close the program's
// connection: one line that says which, status 2, and no report that the server ended.
TEST(DisplayLoss, AWindowDestroyedOrKilledByAnotherClientGivesOneLineAndStatusTwo) {
    struct Case {
        const char* name;
        void (XClient::*act)(XWindowId);
        const char* says;
    };
    const Case cases[] = {
        {"windowclose", &XClient::destroyWindow, "was destroyed by another program"},
        {"windowkill", &XClient::killClientOf, "closed the connection"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Desktop desktop;
        ChildProcess& mixer = desktop.start({kMixer});
        const std::optional<XWindowId> id = desktop.waitForWindow(mixer, "slidrgb");
        ASSERT_TRUE(id) << mixer.errors();
        (desktop.x().*c.act)(*id);
        EXPECT_EQ(mixer.waitForExit(seconds(10)), 2) << mixer.errors();
        EXPECT_EQ(lineCount(mixer.errors()), 1) << mixer.errors();
        EXPECT_NE(mixer.errors().find(c.says), std::string::npos) << mixer.errors();
        EXPECT_EQ(mixer.errors().find("X server ended"), std::string::npos) << mixer.errors();
    }
}

// The reason for a lost connection, where the X server resets when its last client leaves (as
// a desktop's server does): another client kills the program's connection and leaves, and the
// server resets at once; or the server is asked to end. The program tells the two apart
// without an X connection of its own, which would make such a server reset once more.
TEST(DisplayLoss, TellsAClosedConnectionFromAServerThatEnded) {
    for (int run = 0; run < 4; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        XvfbServer server(640, 480, testFileName(".xvfb.log"), {}, {24, true});
        ChildProcess killed(onPlatformUnderTest({kMixer}),
                            programEnvironment({"DISPLAY=" + server.display()}));
        {
            XClient other(server.display());
            std::optional<XWindowId> id;
            const auto deadline = std::chrono::steady_clock::now() + seconds(20);
            while (!(id = other.findWindow("slidrgb")) && killed.running() &&
                   std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            ASSERT_TRUE(id) << killed.errors();
            other.killClientOf(*id);
        }
        EXPECT_EQ(killed.waitForExit(seconds(10)), 2) << killed.errors();
        EXPECT_EQ(lineCount(killed.errors()), 1) << killed.errors();
        EXPECT_NE(killed.errors().find("closed the connection"), std::string::npos)
            << killed.errors();

        std::unique_ptr<ChildProcess> ended;
        {
            // The server may still be resetting from the run before: the test connects (again
            // and again) before the program does, so the program finds it ready.
            std::unique_ptr<XClient> other;
            const auto deadline = std::chrono::steady_clock::now() + seconds(20);
            while (!other && std::chrono::steady_clock::now() < deadline) {
                try {
                    other = std::make_unique<XClient>(server.display());
                } catch (const std::runtime_error&) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
            }
            ASSERT_TRUE(other) << "the server did not come back after its reset";
            ended = std::make_unique<ChildProcess>(
                onPlatformUnderTest({kMixer}), programEnvironment({"DISPLAY=" + server.display()}));
            while (!other->findWindow("slidrgb") && ended->running() &&
                   std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        server.terminate();
        EXPECT_EQ(ended->waitForExit(seconds(10)), 2) << ended->errors();
        EXPECT_EQ(lineCount(ended->errors()), 1) << ended->errors();
        EXPECT_NE(ended->errors().find("the X server ended"), std::string::npos) << ended->errors();
    }
}

// Voluntary context switches of every thread of a process: each is one wake-up from a wait.
long wakeUps(pid_t pid) {
    long total = 0;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks)) {
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0) {
                total += std::stol(line.substr(line.find(':') + 1));
            }
        }
    }
    return total;
}

TEST(IdleWindow, BlocksInTheSystemsWaitInsteadOfPolling) {
    Desktop desktop;
    ChildProcess& mixer = desktop.start({kMixer});
    const std::optional<XWindowId> id = desktop.waitForWindow(mixer, "slidrgb");
    ASSERT_TRUE(id) << mixer.errors();
    // Let start-up settle (the first frame, the expose that follows the map).
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    // A program that polls wakes up hundreds of times a second; one that blocks does not
    // wake up at all while nothing happens.
    const long before = wakeUps(mixer.pid());
    std::this_thread::sleep_for(seconds(1));
    EXPECT_LT(wakeUps(mixer.pid()) - before, 10);
}

}  // namespace
}  // namespace tev::e2e
