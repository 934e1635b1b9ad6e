#pragma once

namespace tev {

// SIGTERM, SIGINT and SIGHUP as a close request: while an object of this class lives, each of
// them writes one byte to a pipe that the window's wait polls beside the compositor's socket,
// so that a signal ends the program the way the window's close button does. The previous
// handlers come back when it ends.
class CloseSignals {
  public:
    CloseSignals();
    ~CloseSignals();
    CloseSignals(const CloseSignals&) = delete;
    CloseSignals& operator=(const CloseSignals&) = delete;

    // The pipe's end to poll for reading.
    int fileDescriptor() const;
    // Empties the pipe; answers whether a signal had come.
    bool takeArrived();
};

}  // namespace tev
