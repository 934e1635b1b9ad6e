#include "close_signals.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

namespace tev {

namespace {

constexpr std::array<int, 3> kCloseSignals{SIGTERM, SIGINT, SIGHUP};

// Shared with the handler, which may only touch objects of these types.
volatile std::sig_atomic_t gReceived = 0;
volatile std::sig_atomic_t gWriteEnd = -1;
int gReadEnd = -1;
std::array<struct sigaction, kCloseSignals.size()> gPrevious{};

void onCloseSignal(int number) {
    if (gReceived != 0) {
        // Asked again while the first close is under way: the user means it.
        _exit(128 + number);
    }
    gReceived = number;
    const int saved = errno;
    const char request = 1;
    [[maybe_unused]] const ssize_t written = ::write(gWriteEnd, &request, 1);
    errno = saved;
}

}  // namespace

CloseSignals::CloseSignals() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    gReadEnd = ends[0];
    gWriteEnd = ends[1];
    gReceived = 0;
    struct sigaction action {};
    action.sa_handler = onCloseSignal;
    sigemptyset(&action.sa_mask);
    for (const int number : kCloseSignals) {
        sigaddset(&action.sa_mask, number);
    }
    // System calls the signal interrupts go on where they can; waits for input come back
    // early and find the pipe readable.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kCloseSignals.size(); ++i) {
        ::sigaction(kCloseSignals[i], &action, &gPrevious[i]);
    }
}

CloseSignals::~CloseSignals() {
    if (gReadEnd < 0) {
        return;
    }
    for (std::size_t i = 0; i < kCloseSignals.size(); ++i) {
        ::sigaction(kCloseSignals[i], &gPrevious[i], nullptr);
    }
    ::close(gReadEnd);
    ::close(gWriteEnd);
    gReadEnd = -1;
    gWriteEnd = -1;
}

int CloseSignals::descriptor() const {
    return gReadEnd;
}

int CloseSignals::received() const {
    return gReceived;
}

}  // namespace tev
