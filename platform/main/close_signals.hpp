#pragma once

namespace tev {

// SIGTERM, SIGINT and SIGHUP ask the program to close, as the window's close button does,
// while this object lives: the first one makes `descriptor()` readable (one byte a request),
// which the backend watches beside the system's input and turns into a close request, so a
// drag under way ends with its release and the screenshot is taken; the program then ends
// with status 128 + the signal's number, as shells report a program a signal ended. A second
// signal while the close is under way ends the program at once, with 128 + its number.
// One at a time; the handlers that were in force before come back when it ends.
class CloseSignals {
  public:
    CloseSignals();
    ~CloseSignals();
    CloseSignals(const CloseSignals&) = delete;
    CloseSignals& operator=(const CloseSignals&) = delete;

    // Readable once a signal asked the program to close; -1 when no pipe could be made (the
    // signals then end the program as they would without this object).
    int descriptor() const;
    // The number of the first signal that asked the program to close, or 0.
    int received() const;
};

}  // namespace tev
