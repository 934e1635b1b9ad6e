#include "x_server_probe.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tev {

namespace {

enum class Knock { Refused, HungUp, Held };

// Connects to the server's socket and says nothing: the X protocol starts only when the
// client sends its opening, so the server has no client to count, and closing the socket
// again never makes a server reset that resets when its last client leaves. A server that
// runs keeps the connection open, waiting for the opening; one that is ending (or resetting,
// which closes every connection) hangs up within moments.
Knock knock(const sockaddr_un& address) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return Knock::Refused;
    }
    Knock result = Knock::Refused;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        pollfd hangUp{fd, POLLIN | POLLRDHUP, 0};
        int ready = 0;
        while ((ready = ::poll(&hangUp, 1, 250)) < 0 && errno == EINTR) {
        }
        result = ready == 0 ? Knock::Held : Knock::HungUp;
    }
    ::close(fd);
    return result;
}

// Whether the process still runs: it exists and has not ended (a process that ended waits as
// a zombie until its parent collects it).
bool processRuns(pid_t process) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(process));
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    char stat[256];
    const ssize_t length = ::read(fd, stat, sizeof stat - 1);
    ::close(fd);
    if (length <= 0) {
        return false;
    }
    stat[length] = '\0';
    // "pid (name) S ...": the state follows the name's closing parenthesis.
    const char* end = std::strrchr(stat, ')');
    return end == nullptr || end[1] == '\0' || (end[2] != 'Z' && end[2] != 'X');
}

}  // namespace

pid_t xServerProcess(int connection) {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (connection < 0 || ::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) {
        return 0;
    }
    return peer.pid;
}

XServerState localXServerState(const char* displayName, pid_t serverProcess) {
    if (serverProcess > 0 && !processRuns(serverProcess)) {
        return XServerState::Gone;
    }
    const char* colon = std::strrchr(displayName, ':');
    if (colon == nullptr || !(colon == displayName || std::strncmp(displayName, "unix:", 5) == 0)) {
        return XServerState::Unknown;
    }
    const int number = std::atoi(colon + 1);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "/tmp/.X11-unix/X%d", number);
    switch (knock(address)) {
        case Knock::Refused:
            return XServerState::Gone;
        case Knock::Held:
            return XServerState::Answers;
        case Knock::HungUp:
            break;
    }
    // Hung up: a server that ends closes its socket too, while one that reset (its last
    // client went, ours) takes connections again a moment later.
    const timespec pause{0, 200'000'000};
    ::nanosleep(&pause, nullptr);
    if (serverProcess > 0 && !processRuns(serverProcess)) {
        return XServerState::Gone;
    }
    return knock(address) == Knock::Refused ? XServerState::Gone : XServerState::Answers;
}

std::string describeLostXConnection(const char* displayName, pid_t serverProcess) {
    const std::string name = displayName != nullptr ? displayName : "";
    switch (localXServerState(name.c_str(), serverProcess)) {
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
