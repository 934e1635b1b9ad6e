#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace tev {

// The program's arguments as UTF-8, whatever the system's code page: when `argv` is the command
// line the system started the program with (main's, in the code page), its words are taken
// again from the system's UTF-16 command line; a list the program made itself is kept as it is.
std::vector<std::string> utf8Arguments(int argc, const char* const* argv);

// Where a program's messages go on Windows while this object lives: the standard streams it
// was given (a console, a pipe, a file), else the console of the process that started it
// (a program built for the desktop has none of its own), else, where there is none at all,
// a message box that shows them when the object ends.
class WindowsMessages {
  public:
    explicit WindowsMessages(std::string title);
    ~WindowsMessages();
    WindowsMessages(const WindowsMessages&) = delete;
    WindowsMessages& operator=(const WindowsMessages&) = delete;

    // How the program ends: a message box shows an error's mark for a status other than 0.
    void setStatus(int status) { status_ = status; }

  private:
    std::string title_;
    int status_ = 0;
    std::unique_ptr<std::ostringstream> kept_;
    std::streambuf* previousErr_ = nullptr;
    std::streambuf* previousOut_ = nullptr;
};

}  // namespace tev
