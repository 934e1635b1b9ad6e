/*
 * Starts xfwm4 inside its own dbus-run-session on a given X display and blocks until the X client
 * reports that a window manager is running. Teardown is left to the ChildProcess held in process_.
 */
#include "window_manager.hpp"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <vector>

#include "desktop.hpp"
#include "x_client.hpp"

namespace tev::e2e {

bool WindowManager::installed() {
    // Both programs must be found, since xfwm4 is launched through dbus-run-session.
    return onPath("xfwm4") && onPath("dbus-run-session");
}

WindowManager::WindowManager(const std::string& display, XClient& x, const std::string& logFile) {
    // No compositing (plain pixels on the screen, as the tests read them back), no
    // accessibility bus, no session manager.
    const std::vector<std::string> command{"dbus-run-session", "--", "xfwm4", "--compositor=off",
                                           "--sm-client-disable"};
    process_ = std::make_unique<ChildProcess>(
        command, std::vector<std::string>{"DISPLAY=" + display, "NO_AT_BRIDGE=1"}, logFile);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Polls every 20 ms, and throws early if the process exits or after 20 s.
    while (!x.windowManagerRunning()) {
        if (!process_->running() || std::chrono::steady_clock::now() >= deadline) {
            throw std::runtime_error("xfwm4 did not take over the screen within 20 s (see " +
                                     logFile + ")");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

WindowManager::~WindowManager() = default;

}  // namespace tev::e2e
