/*
 * Starts Xvfb as a child process and learns its display number through a pipe: -displayfd tells
 * Xvfb to write the number there, and the constructor reads until a newline arrives or 20 seconds
 * pass. The ChildProcess kept in process_ is signalled to end the server by terminate, kill or the
 * destructor, each waiting up to five seconds for it to exit. Descriptor closes the pipe ends on
 * every path out of the constructor.
 */
#include "xvfb_server.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace tev::e2e {

namespace {

// Closes a pipe end on every way out.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    void reset() {
        // Setting -1 after the close lets reset run again, as the destructor does after an
        // explicit reset, without closing the descriptor twice.
        if (fd_ != -1) {
            close(fd_);
            fd_ = -1;
        }
    }

  private:
    int fd_;
};

}  // namespace

XvfbServer::XvfbServer(int width, int height, const std::string& logFile,
                       const std::vector<std::string>& extraArguments, XvfbOptions options) {
    int ends[2];
    // O_CLOEXEC keeps both ends out of programs started later; the write end is handed to
    // ChildProcess, and -displayfd 3 names the descriptor Xvfb writes to.
    if (pipe2(ends, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe for Xvfb's display number failed");
    }
    Descriptor readEnd(ends[0]);
    Descriptor writeEnd(ends[1]);
    const std::string screen =
        std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(options.depth);
    std::vector<std::string> arguments{"Xvfb", "-displayfd", "3",         "-screen",
                                       "0",    screen,       "-nolisten", "tcp"};
    if (!options.resetsWhenLastClientLeaves) {
        arguments.push_back("-noreset");
    }
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    process_ = std::make_unique<ChildProcess>(arguments, std::vector<std::string>{}, logFile,
                                              writeEnd.get());
    // The parent's copy of the write end is closed, so if Xvfb exits, read sees end of file
    // instead of waiting out the deadline.
    writeEnd.reset();

    // Xvfb writes the display number and a newline once it accepts connections.
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (number.empty() || number.back() != '\n') {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd wait{readEnd.get(), POLLIN, 0};
        // poll returns 0 on timeout and -1 on error; both end the wait, as does a deadline already
        // passed.
        if (left.count() <= 0 || poll(&wait, 1, static_cast<int>(left.count())) <= 0) {
            throw std::runtime_error("Xvfb did not report a display within 20 s (see " + logFile +
                                     ")");
        }
        char buffer[16];
        const ssize_t got = read(readEnd.get(), buffer, sizeof buffer);
        // Zero bytes means every write end is closed, so Xvfb has exited.
        if (got <= 0) {
            throw std::runtime_error("Xvfb ended before it reported a display (see " + logFile +
                                     ")");
        }
        number.append(buffer, static_cast<std::size_t>(got));
    }
    // The trailing newline is dropped, so a report of 5 gives the display ":5".
    number.pop_back();
    display_ = ":" + number;
}

XvfbServer::~XvfbServer() {
    // Only a running server is signalled, so the destructor does nothing after kill or terminate
    // has ended it.
    if (process_ && process_->running()) {
        process_->signal(SIGTERM);
        process_->waitForExit(std::chrono::seconds(5));
    }
}

void XvfbServer::terminate() {
    process_->signal(SIGTERM);
    process_->waitForExit(std::chrono::seconds(5));
}

void XvfbServer::kill() {
    // SIGKILL cannot be caught, so the server gets no chance to close its clients' connections.
    process_->signal(SIGKILL);
    process_->waitForExit(std::chrono::seconds(5));
}

}  // namespace tev::e2e
