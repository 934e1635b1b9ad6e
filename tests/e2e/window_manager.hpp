#pragma once

#include <memory>
#include <string>

#include "support/child_process.hpp"

namespace tev::e2e {

using testing::ChildProcess;

class XClient;

// A real window manager on a test's X server: xfwm4, which draws a frame with a title bar and
// 5-pixel borders around every window, answers _NET_REQUEST_FRAME_EXTENTS and shows windows
// fullscreen on request. It keeps its settings behind a session bus, so it runs inside a
// session bus of its own (dbus-run-session). Ending the object ends both.
class WindowManager {
  public:
    // Whether xfwm4 and dbus-run-session are installed: tests that need them are skipped
    // without them.
    static bool installed();

    // Raises std::runtime_error when the window manager has not taken over the screen
    // within 20 s.
    WindowManager(const std::string& display, XClient& x, const std::string& logFile);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

  private:
    std::unique_ptr<ChildProcess> process_;
};

}  // namespace tev::e2e
