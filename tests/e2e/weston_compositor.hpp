#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/child_process.hpp"

namespace tev::e2e {

using testing::ChildProcess;

// A Wayland compositor of the test's own: weston, with a private runtime folder (mode 0700,
// as a desktop session's) holding its socket, and no configuration file of the user's.
// Ending the object ends the compositor and removes the folder.
class WestonCompositor {
  public:
    // Whether weston is installed (on PATH): tests that need it are skipped without it.
    static bool installed();

    // `arguments` choose the backend ("--backend=headless-backend.so"), and may name a
    // configuration file ("--config=PATH"; else weston reads none); `environment`
    // (NAME=VALUE) is what that backend needs (DISPLAY for the X11 one). Raises
    // std::runtime_error when weston does not offer its socket within 20 s.
    WestonCompositor(const std::vector<std::string>& arguments,
                     const std::vector<std::string>& environment, const std::string& logFile);
    ~WestonCompositor();
    WestonCompositor(const WestonCompositor&) = delete;
    WestonCompositor& operator=(const WestonCompositor&) = delete;

    // The socket's name, for WAYLAND_DISPLAY.
    const std::string& socket() const { return socket_; }
    // What a client needs to reach the compositor: WAYLAND_DISPLAY and XDG_RUNTIME_DIR.
    std::vector<std::string> clientEnvironment() const;
    // The same runtime folder with a socket name that nobody offers.
    std::vector<std::string> environmentWithoutCompositor() const;

  private:
    std::string runtimeFolder_;
    std::string socket_ = "wayland-tev";
    std::unique_ptr<ChildProcess> process_;
};

}  // namespace tev::e2e
