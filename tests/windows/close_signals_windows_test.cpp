// Ctrl+C in the console asks the program to close: the request waits in the pipe that the
// window backend reads without waiting, the message loop is woken with an empty message, and
// the status the program ends with is that of an interrupt (128 + 2).
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <thread>

#include "close_signals.hpp"
#include "system/file_access.hpp"

namespace tev {
namespace {

using Clock = std::chrono::steady_clock;

// Waits (a generous while, against hangs) until the request is in the pipe.
bool waitForRequest(const CloseSignals& signals) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
        if (file_access::takeByte(signals.descriptor())) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(CloseSignalsWindows, NothingWaitsBeforeCtrlC) {
    const CloseSignals signals;
    ASSERT_GE(signals.descriptor(), 0);
    // An empty pipe answers at once instead of blocking the message loop.
    EXPECT_FALSE(file_access::takeByte(signals.descriptor()));
    EXPECT_EQ(signals.received(), 0);
}

TEST(CloseSignalsWindows, CtrlCLeavesOneRequestAndWakesTheMessageLoop) {
    // The thread's message queue exists before the event, as the window's does.
    MSG message{};
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
    const CloseSignals signals;
    ASSERT_GE(signals.descriptor(), 0);
    if (GetConsoleWindow() == nullptr && !AttachConsole(ATTACH_PARENT_PROCESS) && !AllocConsole()) {
        GTEST_SKIP() << "no console to send Ctrl+C through";
    }
    ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) << GetLastError();

    ASSERT_TRUE(waitForRequest(signals)) << "no close request after Ctrl+C";
    EXPECT_EQ(signals.received(), 2);
    EXPECT_FALSE(file_access::takeByte(signals.descriptor())) << "one request for one Ctrl+C";
    // The empty message that wakes the loop.
    bool woken = false;
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!woken && Clock::now() < deadline) {
        woken = PeekMessageW(&message, nullptr, WM_NULL, WM_NULL, PM_REMOVE) != 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(woken) << "the message loop was not woken";
}

}  // namespace
}  // namespace tev
