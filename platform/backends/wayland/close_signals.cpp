/*
 * Turns SIGTERM, SIGINT and SIGHUP into bytes on one process-wide pipe. The constructor makes the
 * pipe and installs a single handler for all three, saving the old actions. The wait polls
 * fileDescriptor(), and takeArrived() drains the pipe. The destructor restores the old actions and
 * closes both ends. The pipe's ends live in file-scope state, not in the object.
 */
#include "close_signals.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

namespace tev {

namespace {

constexpr std::array<int, 3> kCloseSignals{SIGTERM, SIGINT, SIGHUP};

// The pipe: read end, write end. One per process, as the handlers are.
int signalPipe[2] = {-1, -1};
std::array<struct sigaction, kCloseSignals.size()> previousActions{};

void noteSignal(int /*signal*/) {
    // errno is saved and restored because the handler's write can change it under whatever code
    // the signal interrupted.
    const int saved = errno;
    const char byte = 1;
    // A full pipe already says that a signal came.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

CloseSignals::CloseSignals() {
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        signalPipe[0] = signalPipe[1] = -1;
        return;
    }
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kCloseSignals.size(); ++i) {
        ::sigaction(kCloseSignals[i], &action, &previousActions[i]);
    }
}

CloseSignals::~CloseSignals() {
    if (signalPipe[0] < 0) {
        return;
    }
    for (std::size_t i = 0; i < kCloseSignals.size(); ++i) {
        ::sigaction(kCloseSignals[i], &previousActions[i], nullptr);
    }
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

int CloseSignals::fileDescriptor() const {
    return signalPipe[0];
}

bool CloseSignals::takeArrived() {
    bool arrived = false;
    char bytes[16];
    // The read end is non-blocking, so the loop stops once the pipe is empty instead of waiting;
    // several signals collapse into one true.
    while (signalPipe[0] >= 0 && ::read(signalPipe[0], bytes, sizeof bytes) > 0) {
        arrived = true;
    }
    return arrived;
}

}  // namespace tev
