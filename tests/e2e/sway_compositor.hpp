#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/child_process.hpp"

namespace tev::e2e {

using testing::ChildProcess;

// A tiling Wayland compositor that draws windows' title bars itself (sway, headless: one
// 1000 x 700 output and no input devices; a pointer comes from `addPointer`). It runs as an
// unprivileged user when the test runs as root (it is not meant to run as root), with a
// private runtime folder that user owns. Ending the object ends the compositor and removes
// the folder.
class SwayCompositor {
  public:
    static constexpr int kOutputWidth = 1000;
    static constexpr int kOutputHeight = 700;

    // Whether sway is installed (on PATH): tests that need it are skipped without it.
    static bool installed();

    // Raises std::runtime_error when sway does not offer its socket within 20 s.
    explicit SwayCompositor(const std::string& logFile);
    ~SwayCompositor();
    SwayCompositor(const SwayCompositor&) = delete;
    SwayCompositor& operator=(const SwayCompositor&) = delete;

    // What a client needs to reach the compositor: WAYLAND_DISPLAY and XDG_RUNTIME_DIR.
    std::vector<std::string> clientEnvironment() const;
    // Gives the seat a pointer (a virtual one, held by a helper program) and waits until the
    // compositor has it. Raises std::runtime_error when the compositor refuses.
    void addPointer(const std::string& helper);

  private:
    std::string runtimeFolder_;
    std::string socket_;
    std::unique_ptr<ChildProcess> process_;
    std::unique_ptr<ChildProcess> pointer_;
};

}  // namespace tev::e2e
