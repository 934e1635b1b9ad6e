#include "sway_compositor.hpp"

#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "desktop.hpp"

namespace tev::e2e {

namespace {

// The unprivileged account the compositor runs under when the test runs as root.
constexpr const char* kUnprivilegedUser = "nobody";

// The name of the Wayland socket in `folder` (wayland-N), or "" while there is none.
std::string findSocket(const std::string& folder) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("wayland-") && entry.is_socket(error)) {
            return name;
        }
    }
    return "";
}

}  // namespace

bool SwayCompositor::installed() {
    return onPath("sway");
}

SwayCompositor::SwayCompositor(const std::string& logFile) {
    // mkdtemp makes the folder with mode 0700, which Wayland's libraries insist on.
    std::string folder = (std::filesystem::temp_directory_path() / "tev-sway-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
        throw std::runtime_error("cannot make a runtime folder for sway");
    }
    runtimeFolder_ = folder;
    // One output of a fixed size; no Xwayland (the window is a Wayland client), no bar.
    const std::string config = runtimeFolder_ + "/config";
    std::ofstream(config) << "xwayland disable\n"
                          << "output HEADLESS-1 resolution " << kOutputWidth << "x" << kOutputHeight
                          << "\n";

    std::vector<std::string> command{"sway", "--config", config};
    if (geteuid() == 0) {
        const passwd* user = getpwnam(kUnprivilegedUser);
        if (user == nullptr) {
            throw std::runtime_error("no user \"nobody\" to run sway as");
        }
        if (chown(runtimeFolder_.c_str(), user->pw_uid, user->pw_gid) != 0 ||
            chmod(config.c_str(), 0644) != 0) {
            throw std::runtime_error("cannot give sway's runtime folder to \"nobody\"");
        }
        command.insert(command.begin(),
                       {"setpriv", "--reuid=" + std::to_string(user->pw_uid),
                        "--regid=" + std::to_string(user->pw_gid), "--clear-groups", "--"});
    }
    process_ = std::make_unique<ChildProcess>(
        command,
        std::vector<std::string>{"XDG_RUNTIME_DIR=" + runtimeFolder_, "HOME=" + runtimeFolder_,
                                 "WLR_BACKENDS=headless", "WLR_LIBINPUT_NO_DEVICES=1",
                                 "WLR_RENDERER=pixman"},
        logFile);

    // Sway makes its socket, under a name of its own choice, once it has its backend and is
    // about to take clients; the folder is private, so it is the only one there.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((socket_ = findSocket(runtimeFolder_)).empty()) {
        if (!process_->running() || std::chrono::steady_clock::now() >= deadline) {
            throw std::runtime_error("sway did not offer its socket within 20 s (see " + logFile +
                                     ")");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

SwayCompositor::~SwayCompositor() {
    pointer_.reset();
    if (process_ && process_->running()) {
        process_->signal(SIGTERM);
        process_->waitForExit(std::chrono::seconds(5));
    }
    process_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(runtimeFolder_, ignored);
}

std::vector<std::string> SwayCompositor::clientEnvironment() const {
    return {"WAYLAND_DISPLAY=" + socket_, "XDG_RUNTIME_DIR=" + runtimeFolder_};
}

void SwayCompositor::addPointer(const std::string& helper) {
    pointer_ =
        std::make_unique<ChildProcess>(std::vector<std::string>{helper}, clientEnvironment());
    const bool ready = pointer_->waitForOutput(
        [](const std::string& output) { return output.find("ready") != std::string::npos; },
        std::chrono::seconds(10));
    if (!ready) {
        throw std::runtime_error("sway gave no virtual pointer: " + pointer_->errors());
    }
}

}  // namespace tev::e2e
