#include "x_server_probe.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tev {

XServerState localXServerState(const char* displayName) {
    const char* colon = std::strrchr(displayName, ':');
    if (colon == nullptr || !(colon == displayName || std::strncmp(displayName, "unix:", 5) == 0)) {
        return XServerState::Unknown;
    }
    const int number = std::atoi(colon + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) {
        return XServerState::Unknown;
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
    return answers ? XServerState::Answers : XServerState::Gone;
}

std::string describeLostXConnection(const char* displayName) {
    const std::string name = displayName != nullptr ? displayName : "";
    switch (localXServerState(name.c_str())) {
        case XServerState::Answers:
            return "the X server of the display " + name +
                   " closed the connection (another program ended it)";
        case XServerState::Gone:
            return "lost the connection to the display " + name + " (the X server ended)";
        case XServerState::Unknown:
            break;
    }
    return "lost the connection to the display " + name;
}

}  // namespace tev
