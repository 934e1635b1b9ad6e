#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace tev {

// The libraries' interface: exported from the shared libraries, which hide the rest.
#pragma GCC visibility push(default)

class OffscreenBackend;

// A malformed replay file; the message reads "FILE:LINE: what is wrong".
class ReplayError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Reads a replay: one action a line, at window pixels measured from the top-left corner like
// a screenshot (at the window's scale), and appends it to the backend's script:
//
//   press X Y     move X Y     release X Y     click X Y
//   key NAME      wheel RIGHT UP X Y
//   close                      screenshot PATH
//
// NAME is a key such as Tab, Left, Right, Up, Down, Home, End, Page_Up, Page_Down, Escape or a
// letter, after any of the prefixes "shift+" and "ctrl+" (shift+Tab, ctrl+q). RIGHT and UP are
// notches of the wheel (negative: left, down) turned with the pointer at X Y.
//
// Blank lines and lines starting with "#" are skipped. Each action after the first waits
// until the program has handled everything before it; a click is a press and a release
// together. At its end the replay closes the window.
void loadReplay(std::string_view text, const std::string& fileName, OffscreenBackend& backend);
void loadReplayFile(const std::string& path, OffscreenBackend& backend);

#pragma GCC visibility pop

}  // namespace tev
