#include "close_signals.hpp"

namespace tev {

// Windows has no such signals: the window's close button arrives as WM_CLOSE through the window
// backend, and Ctrl+C in a console ends a console program as the system always does. Nothing
// to watch, nothing received.
CloseSignals::CloseSignals() = default;

CloseSignals::~CloseSignals() = default;

int CloseSignals::descriptor() const {
    return -1;
}

int CloseSignals::received() const {
    return 0;
}

}  // namespace tev
