#pragma once

#include <functional>
#include <string>

namespace tev {

// The libraries' interface: exported from the shared libraries, which hide the rest.
#pragma GCC visibility push(default)

// Starts a program on the platform, as the platform's main does: reads the start-up options
// (`Main` itself never sees the command line), installs the default error handler, creates
// the application window, calls `mainProcedure` and answers the exit status:
//   0  the procedure returned;
//   1  a runtime error reached the default error handler (one line on stderr);
//   2  the command line, a replay file or the display could not be used;
//   128 + N  signal N (SIGTERM, SIGINT, SIGHUP) asked the program to close, and it did: a drag
//      under way got its release and the screenshot was taken. A second such signal during
//      the close ends the program at once, with 128 + its number.
//
// Options: --platform auto|x11|sdl|offscreen (window: auto), --replay FILE, --screenshot FILE.png,
// --scale N,
// --help, --version.
int runApplication(int argc, const char* const* argv, const std::function<void()>& mainProcedure);

// Declares the program's own name and version, which --version prints with the library's
// version beside them: "my_program 1.2.0 (tevslider 0.1.0)". A program on the platform's main()
// declares one at namespace scope, so it is in force before start-up reads the command line:
//
//     static const tev::ProgramVersion programVersion{"my_program", "1.2.0"};
//
// A program with a main() of its own may instead make one before it calls runApplication.
struct ProgramVersion {
    ProgramVersion(std::string name, std::string version);
};

#pragma GCC visibility pop

}  // namespace tev
