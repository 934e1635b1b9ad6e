#include "x11_errors.hpp"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tev {

namespace {

// The handlers run inside Xlib: they only read this copy of the name.
char gProgramName[256] = "program";

enum class ServerState { Answers, Gone, Unknown };

// Whether the X server of a local display (":N", "unix:N") still accepts connections, asked
// with a plain socket: no Xlib call may run while Xlib reports a broken connection. A server
// that answers closed this program's connection on purpose (another client had it killed);
// one that does not has ended. Remote displays are not asked.
ServerState localServerState(const char* displayName) {
    const char* colon = std::strrchr(displayName, ':');
    if (colon == nullptr || !(colon == displayName || std::strncmp(displayName, "unix:", 5) == 0)) {
        return ServerState::Unknown;
    }
    const int number = std::atoi(colon + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) {
        return ServerState::Unknown;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "/tmp/.X11-unix/X%d", number);
    bool answers = false;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        // A server that is ending may still accept a connection for a moment: only one that
        // answers the opening of a connection (accepting or refusing it) is alive.
        const unsigned char opening[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        pollfd reply{fd, POLLIN, 0};
        unsigned char status = 0;
        answers = ::write(fd, opening, sizeof opening) == sizeof opening &&
                  ::poll(&reply, 1, 1000) == 1 && ::read(fd, &status, 1) == 1;
    }
    ::close(fd);
    return answers ? ServerState::Answers : ServerState::Gone;
}

// Prints "program: " and the message (a format with the display's name for its one %s), and
// ends the program with status 2. No exit handlers run: they could reach the broken display.
[[noreturn]] void exitSaying(const char* format, const char* display) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s: ", gProgramName);
    std::fprintf(stderr, format, display);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    _exit(2);
}

int onDisplayLost(Display* display) {
    const char* name = display != nullptr ? DisplayString(display) : "";
    switch (localServerState(name)) {
        case ServerState::Answers:
            exitSaying(
                "the X server of the display %s closed the connection (another program "
                "ended it)",
                name);
        case ServerState::Gone:
            exitSaying("lost the connection to the display %s (the X server ended)", name);
        case ServerState::Unknown:
            break;
    }
    exitSaying("lost the connection to the display %s", name);
}

int onProtocolError(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) {
        return 0;
    }
    // The program draws into one window it made itself: a request that finds it gone means
    // another client destroyed it (`xdotool windowclose`), and there is nothing left to show.
    // Any other protocol error is as fatal: one line, status 2, like a lost display.
    const char* name = DisplayString(display);
    if (error->error_code == BadWindow || error->error_code == BadDrawable) {
        exitSaying("the window on the display %s was destroyed by another program", name);
    }
    char text[160] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fflush(stdout);
    std::fprintf(stderr, "%s: the X server of the display %s refused a request (%s, request %d)\n",
                 gProgramName, name, text, error->request_code);
    std::fflush(stderr);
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
