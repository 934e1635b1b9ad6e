// A malformed replay file is a ReplayError that names the file and the line and says what is
// wrong; the platform's start-up turns it into one line on stderr and exit status 2.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "heap_in_use.hpp"
#include "tev/offscreen.hpp"
#include "tev/replay_script.hpp"
#include "tev/surface.hpp"

namespace tev {
namespace {

std::string replayErrorOf(const std::string& text) {
    OffscreenBackend backend;
    try {
        loadReplay(text, "session.replay", backend);
    } catch (const ReplayError& e) {
        return e.what();
    }
    return "(no ReplayError)";
}

TEST(ReplayMisuseTest, EachMalformedLineIsNamedWithWhatIsWrong) {
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"jump 1 2",
         "session.replay:1: unknown action \"jump\" (expected press, move, release, click, key, "
         "wheel, close or screenshot)"},
        {"press 10", "session.replay:1: \"press\" takes two coordinates, X and Y"},
        {"move 1 2 3", "session.replay:1: \"move\" takes two coordinates, X and Y"},
        {"click x 2", "session.replay:1: \"x\" is not a whole number of pixels within +-1048576"},
        {"release 1.5 2",
         "session.replay:1: \"1.5\" is not a whole number of pixels within +-1048576"},
        {"press 1 1048577",
         "session.replay:1: \"1048577\" is not a whole number of pixels within +-1048576"},
        {"press 1 99999999999999999999",
         "session.replay:1: \"99999999999999999999\" is not a whole number of pixels within "
         "+-1048576"},
        {"press 1 +2", "session.replay:1: \"+2\" is not a whole number of pixels within +-1048576"},
        {"close now", "session.replay:1: \"close\" takes no arguments"},
        {"screenshot", "session.replay:1: \"screenshot\" takes one file name (without spaces)"},
        {"screenshot a b", "session.replay:1: \"screenshot\" takes one file name (without spaces)"},
        {"screenshot after.jpg",
         "session.replay:1: \"screenshot\" writes PNG pictures; \"after.jpg\" does not end in "
         ".png"},
        // A word of any length is quoted by its beginning only.
        {"press 1 " + std::string(4000, '7'),
         "session.replay:1: \"7777777777777777777777777777777777777777...\" (4000 characters) "
         "is not a whole number of pixels within +-1048576"},
        {"move" + std::string(5000, ' ') + "1 2",
         "session.replay:1: line too long (a replay "
         "line has at most 4096 characters)"},
        {std::string("click 1 2\n") + '\0' + "\n",
         "session.replay:2: holds binary data (a NUL byte), not a replay file"},
        {"click 1 2\nclose\nscreenshot after.png\n",
         "session.replay:3: \"screenshot\" after \"close\" (or \"key ctrl+q\") would never be "
         "taken (the program ends when it is asked to close)"},
        // Ctrl+Q asks the program to close as "close" does, however the letter is written.
        {"click 1 2\nkey ctrl+q\n# later\nscreenshot after.png\n",
         "session.replay:4: \"screenshot\" after \"close\" (or \"key ctrl+q\") would never be "
         "taken (the program ends when it is asked to close)"},
        {"key ctrl+Q\nscreenshot after.png\n",
         "session.replay:2: \"screenshot\" after \"close\" (or \"key ctrl+q\") would never be "
         "taken (the program ends when it is asked to close)"},
        // Comments and blank lines count as lines; Windows line ends are read as line ends.
        {"# a session\n\npress 1 2\r\nmove 3 4\r\nbogus\n",
         "session.replay:5: unknown action \"bogus\" (expected press, move, release, click, "
         "key, wheel, close or screenshot)"},
        {"key", "session.replay:1: \"key\" takes one key name, such as Tab or shift+Tab"},
        {"key shift+ Tab",
         "session.replay:1: \"key\" takes one key name, such as Tab or shift+Tab"},
        {"key Shift_L",
         "session.replay:1: unknown key \"Shift_L\" (expected a name such as Tab, Left, Right, Up, "
         "Down, Home, End, Page_Up, Page_Down, Escape or a letter, after shift+ or ctrl+)"},
        {"key alt+x",
         "session.replay:1: unknown key \"alt+x\" (expected a name such as Tab, Left, Right, Up, "
         "Down, Home, End, Page_Up, Page_Down, Escape or a letter, after shift+ or ctrl+)"},
        {"key shift+",
         "session.replay:1: unknown key \"shift+\" (expected a name such as Tab, Left, Right, Up, "
         "Down, Home, End, Page_Up, Page_Down, Escape or a letter, after shift+ or ctrl+)"},
        {"wheel 0 1 150",
         "session.replay:1: \"wheel\" takes the notches right and up, then X and Y"},
        {"wheel 0 101 150 280",
         "session.replay:1: \"101\" is not a whole number of wheel notches within +-100"},
        {"wheel 0.5 0 150 280",
         "session.replay:1: \"0.5\" is not a whole number of wheel notches within +-100"},
        {"wheel 0 1 150 y",
         "session.replay:1: \"y\" is not a whole number of pixels within +-1048576"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        EXPECT_EQ(replayErrorOf(c.text), c.message);
    }
}

// A replay is kept as the run needs it, a few bytes an action, not as the text and its parsed
// copies: a long session costs memory in proportion to its actions, and little of it.
TEST(ReplayMisuseTest, ALongReplayTakesAFewBytesAnAction) {
    constexpr int kActions = 1'000'000;
    std::string text;
    for (int i = 0; i < kActions; ++i) {
        text += "move " + std::to_string(i % 640) + " " + std::to_string(i % 400) + "\n";
    }
    const std::size_t before = testing::heapBytesInUse();
    OffscreenBackend backend;
    loadReplay(text, "long.replay", backend);
    const double bytesPerAction =
        static_cast<double>(testing::heapBytesInUse() - before) / kActions;
    // One step is a pointer input and two flags; the text of the line is about 12 bytes.
    EXPECT_LT(bytesPerAction, 40.0);
}

// Keys and the wheel become the input a window backend would report; the wheel's position
// is at the window's scale like every other position.
TEST(ReplayKeysTest, KeysAndTheWheelBecomeInput) {
    OffscreenBackend backend(2);
    loadReplay("key shift+Tab\nkey ctrl+q\nkey Page_Down\nwheel -1 2 301 -3\n", "s.replay",
               backend);
    std::vector<InputEvent> input;
    Surface frame(4, 4);
    std::vector<InputEvent> all;
    for (int step = 0; step < 4; ++step) {
        input.clear();
        backend.waitForInput(frame, input);
        all.insert(all.end(), input.begin(), input.end());
    }
    EXPECT_EQ(all, (std::vector<InputEvent>{
                       InputEvent::keyPress(Key::Tab, {true, false, false}),
                       InputEvent::keyPress(characterKey('q'), {false, true, false}),
                       InputEvent::keyPress(Key::PageDown),
                       InputEvent::wheel(150, -2, -1, 2),
                   }));
}

// Only Ctrl+Q alone closes: with Shift it is another key, and a screenshot after it is taken.
TEST(ReplayKeysTest, ScreenshotsAfterKeysThatDoNotCloseAreKept) {
    for (const char* key : {"q", "ctrl+w", "shift+ctrl+q", "ctrl+shift+q"}) {
        SCOPED_TRACE(key);
        OffscreenBackend backend;
        EXPECT_NO_THROW(loadReplay(std::string("key ") + key + "\nscreenshot after.png\n",
                                   "s.replay", backend));
    }
}

// A file that cannot be opened or read is named with the system's reason.
TEST(ReplayMisuseTest, AFileThatCannotBeReadIsNamedWithTheReason) {
    const std::pair<std::string, std::string> cases[] = {
        {"/nonexistent/session.replay",
         "/nonexistent/session.replay: cannot read the replay file: No such file or directory"},
        {"/etc/passwd/session.replay",
         "/etc/passwd/session.replay: cannot read the replay file: Not a directory"},
        // Opens, then fails at the first read.
        {"/proc/self/mem", "/proc/self/mem: Input/output error"},
    };
    for (const auto& [path, message] : cases) {
        SCOPED_TRACE(path);
        OffscreenBackend backend;
        try {
            loadReplayFile(path, backend);
            ADD_FAILURE() << "no ReplayError";
        } catch (const ReplayError& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
}

}  // namespace
}  // namespace tev
