/*
 * Runs a private weston compositor for end-to-end tests and removes it afterwards. The constructor
 * makes a fresh temporary runtime folder, builds weston's command line from fixed options plus the
 * test's own, starts it with XDG_RUNTIME_DIR pointing at that folder, and returns only once the
 * socket file appears there. Clients then get WAYLAND_DISPLAY and XDG_RUNTIME_DIR strings for that
 * same folder. The destructor stops weston and deletes the folder.
 */
#include "weston_compositor.hpp"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <thread>

namespace tev::e2e {

bool WestonCompositor::installed() {
    const char* path = std::getenv("PATH");
    std::string_view folders = path != nullptr ? path : "/usr/bin:/bin";
    while (!folders.empty()) {
        // find returns npos for the last entry, so min clips it to the rest of the list. For
        // "/a:/b" the first pass tests "/a/weston" and drops 3 characters; the second has end 2
        // and empties the view.
        const std::size_t end = std::min(folders.find(':'), folders.size());
        const std::filesystem::path candidate =
            std::filesystem::path(folders.substr(0, end)) / "weston";
        if (access(candidate.c_str(), X_OK) == 0) {
            return true;
        }
        // The min keeps remove_prefix in range when no colon is left.
        folders.remove_prefix(std::min(end + 1, folders.size()));
    }
    return false;
}

WestonCompositor::WestonCompositor(const std::vector<std::string>& arguments,
                                   const std::vector<std::string>& environment,
                                   const std::string& logFile) {
    // mkdtemp makes the folder with mode 0700, which Wayland's libraries insist on.
    std::string folder = (std::filesystem::temp_directory_path() / "tev-wayland-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place through the string's buffer, so folder then holds the
    // real path.
    if (mkdtemp(folder.data()) == nullptr) {
        throw std::runtime_error("cannot make a runtime folder for weston");
    }
    runtimeFolder_ = folder;
    // socket_ is a bare name that weston resolves inside XDG_RUNTIME_DIR.
    std::vector<std::string> command{"weston", "--socket=" + socket_, "--idle-time=0"};
    // No configuration file of the user's: only one the test names itself.
    if (std::none_of(arguments.begin(), arguments.end(), [](const std::string& argument) {
            return argument.starts_with("--config=");
        })) {
        command.push_back("--no-config");
    }
    // The test's arguments come after the defaults.
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::vector<std::string> westonEnvironment = environment;
    // Added last, so weston puts its socket in the private folder rather than the caller's.
    westonEnvironment.push_back("XDG_RUNTIME_DIR=" + runtimeFolder_);
    process_ = std::make_unique<ChildProcess>(command, westonEnvironment, logFile);

    // Weston makes its socket once it has its backend and is about to take clients.
    const std::filesystem::path socketPath = std::filesystem::path(runtimeFolder_) / socket_;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!std::filesystem::exists(socketPath)) {
        // The loop gives up early if weston has already exited, rather than waiting out the 20 s.
        if (!process_->running() || std::chrono::steady_clock::now() >= deadline) {
            throw std::runtime_error("weston did not offer its socket within 20 s (see " + logFile +
                                     ")");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

WestonCompositor::~WestonCompositor() {
    if (process_ && process_->running()) {
        process_->signal(SIGTERM);
        // The wait is capped at 5 s, and reset follows either way.
        process_->waitForExit(std::chrono::seconds(5));
    }
    process_.reset();
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(runtimeFolder_, ignored);
}

std::vector<std::string> WestonCompositor::clientEnvironment() const {
    return {"WAYLAND_DISPLAY=" + socket_, "XDG_RUNTIME_DIR=" + runtimeFolder_};
}

std::vector<std::string> WestonCompositor::environmentWithoutCompositor() const {
    // The suffix gives a name nothing listens on, for example "wayland-tev-nobody", while the
    // runtime folder stays valid.
    return {"WAYLAND_DISPLAY=" + socket_ + "-nobody", "XDG_RUNTIME_DIR=" + runtimeFolder_};
}

}  // namespace tev::e2e
