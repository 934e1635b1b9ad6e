/*
 * Finds the compositor's socket from WAYLAND_DISPLAY and XDG_RUNTIME_DIR and tries one connection
 * to it with plain sockets, so choosing a platform maps no Wayland library.
 */
#include "wayland_socket.hpp"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace tev {

std::string waylandSocketPath() {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if (name == nullptr || *name == '\0') {
        return {};
    }
    if (name[0] == '/') {
        return name;
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0') {
        return {};
    }
    return std::string(runtime) + "/" + name;
}

bool waylandSocketAnswers() {
    const std::string path = waylandSocketPath();
    sockaddr_un address{};
    // A path as long as sun_path or longer leaves no room for the terminating zero copied below,
    // so it counts as no compositor.
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        return false;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // The probe's descriptor is closed whatever the answer; SOCK_CLOEXEC keeps it out of any
    // program started meanwhile.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    const bool answers =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return answers;
}

}  // namespace tev
