#include "x11_errors.hpp"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "stderr_capture.hpp"
#include "x_server_probe.hpp"

namespace tev {

namespace {

// The handlers run inside Xlib: they only read this copy of the name.
char gProgramName[256] = "program";

// Writes "program: " and `message` with a newline to the program's own stderr, which is not
// stderr itself while SDL_Init runs under a capture, in one write.
void say(const char* message) {
    char line[768];
    const int length = std::snprintf(line, sizeof line, "%s: %s\n", gProgramName, message);
    if (length > 0) {
        const auto size = std::min(static_cast<std::size_t>(length), sizeof line - 1);
        [[maybe_unused]] const ssize_t written = ::write(StderrCapture::realStderr(), line, size);
    }
}

// Says the message (a format with the display's name for its one %s) and ends the program
// with status 2. No exit handlers run: they could reach the broken display.
[[noreturn]] void exitSaying(const char* format, const char* display) {
    std::fflush(stdout);
    char message[640];
    std::snprintf(message, sizeof message, format, display);
    say(message);
    _exit(2);
}

int onDisplayLost(Display* display) {
    // Xlib has not closed the connection's socket yet: it still names the server's process.
    const std::string message =
        describeLostXConnection(display != nullptr ? DisplayString(display) : "",
                                display != nullptr ? xServerProcess(ConnectionNumber(display)) : 0);
    exitSaying("%s", message.c_str());
}

int onProtocolError(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) {
        return 0;
    }
    // The program draws into one window it made itself: a request that finds it gone means
    // another client destroyed it (`xdotool windowclose`), and there is nothing left to show.
    // Any other protocol error is as fatal: one line, status 2, like a lost display.
    const char* name = DisplayString(display);
    // While SDL connects there is no window of the program's yet: the display itself is
    // unusable (a screen number that names no screen gives a root window that does not exist).
    const bool connecting = StderrCapture::realStderr() != STDERR_FILENO;
    if (!connecting && (error->error_code == BadWindow || error->error_code == BadDrawable)) {
        exitSaying("the window on the display %s was destroyed by another program", name);
    }
    char text[160] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fflush(stdout);
    char message[640];
    std::snprintf(message, sizeof message,
                  connecting ? "cannot open the display %s: the X server refused a request (%s, "
                               "request %d); to run without a display, use --platform offscreen"
                             : "the X server of the display %s refused a request (%s, request %d)",
                  name, text, error->request_code);
    say(message);
    _exit(2);
}

}  // namespace

void installX11ErrorHandlers(const std::string& programName) {
    std::snprintf(gProgramName, sizeof gProgramName, "%s", programName.c_str());
    XSetIOErrorHandler(onDisplayLost);
    XSetErrorHandler(onProtocolError);
    // Writing to a connection whose server has gone raises SIGPIPE, which would end the
    // program silently before Xlib could report the broken connection.
    std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace tev
