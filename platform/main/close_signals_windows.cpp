#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <cstdlib>

#include "close_signals.hpp"

namespace tev {

namespace {

// The status number a console's Ctrl+C stands for, as the interrupt signal's on other systems:
// the program then ends with 128 + it, as shells report an interrupted program.
constexpr int kInterrupt = 2;

// Shared with the handler, which the system runs on a thread of its own.
std::atomic<int> gReceived = 0;
std::atomic<int> gWriteEnd = -1;
std::atomic<DWORD> gMainThread = 0;
int gReadEnd = -1;

BOOL WINAPI onConsoleControl(DWORD event) {
    if (event != CTRL_C_EVENT) {
        // Ctrl+Break, the console's closing and the session's end keep their usual meaning.
        return FALSE;
    }
    int expected = 0;
    if (!gReceived.compare_exchange_strong(expected, kInterrupt)) {
        // Asked again while the first close is under way: the user means it.
        _exit(128 + kInterrupt);
    }
    const char request = 1;
    [[maybe_unused]] const int written = _write(gWriteEnd.load(), &request, 1);
    // The window's message loop waits for messages, not for the pipe: an empty message wakes
    // it, and it then finds the request waiting. Before the thread has a message queue the
    // post fails, and the request waits for the loop's first look.
    PostThreadMessageW(gMainThread.load(), WM_NULL, 0, 0);
    return TRUE;
}

}  // namespace

CloseSignals::CloseSignals() {
    int ends[2];
    if (_pipe(ends, 64, _O_BINARY | _O_NOINHERIT) != 0) {
        return;
    }
    gReadEnd = ends[0];
    gWriteEnd = ends[1];
    gReceived = 0;
    gMainThread = GetCurrentThreadId();
    // A program started in a new process group begins with Ctrl+C ignored: this takes it.
    SetConsoleCtrlHandler(nullptr, FALSE);
    SetConsoleCtrlHandler(onConsoleControl, TRUE);
}

CloseSignals::~CloseSignals() {
    if (gReadEnd < 0) {
        return;
    }
    SetConsoleCtrlHandler(onConsoleControl, FALSE);
    _close(gReadEnd);
    _close(gWriteEnd.exchange(-1));
    gReadEnd = -1;
}

int CloseSignals::descriptor() const {
    return gReadEnd;
}

int CloseSignals::received() const {
    return gReceived;
}

}  // namespace tev
