#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/child_process.hpp"

namespace tev::e2e {

using std::chrono::milliseconds;
using testing::ChildProcess;

// How an X server of a test's own differs from the usual one.
struct XvfbOptions {
    // Bits a pixel of the screen: 24 (TrueColor), or 8, 15, 16, 30.
    int depth = 24;
    // Reset (as a real X server does) when its last client leaves, instead of keeping state.
    bool resetsWhenLastClientLeaves = false;
};

// An X server of the test's own: Xvfb on the first free display number (it picks one itself
// and reports it through -displayfd, so parallel tests never collide). Ending the object ends
// the server.
class XvfbServer {
  public:
    // Raises std::runtime_error when Xvfb cannot be started or does not report in time.
    // The server's own messages go to `logFile`; `extraArguments` go on its command line.
    XvfbServer(int width, int height, const std::string& logFile,
               const std::vector<std::string>& extraArguments = {}, XvfbOptions options = {});
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // ":N", for DISPLAY.
    const std::string& display() const { return display_; }
    // Ends the server at once, as a crash would.
    void kill();
    // Asks the server to end (SIGTERM): it closes its clients' connections, then its socket.
    void terminate();

  private:
    std::unique_ptr<ChildProcess> process_;
    std::string display_;
};

}  // namespace tev::e2e
