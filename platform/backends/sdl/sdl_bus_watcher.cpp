#include "sdl_bus_watcher.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace tev {

SdlBusWatcher::SdlBusWatcher(int descriptor) : descriptor_(descriptor) {
    if (descriptor < 0) {
        return;
    }
    eventType_ = SDL_RegisterEvents(1);
    if (eventType_ == static_cast<Uint32>(-1) || ::pipe2(rearm_, O_CLOEXEC) != 0) {
        return;
    }
    thread_ = std::thread([this] { watch(); });
}

SdlBusWatcher::~SdlBusWatcher() {
    if (rearm_[1] >= 0) {
        // The thread sees the end of the pipe and stops.
        ::close(rearm_[1]);
    }
    if (thread_.joinable()) {
        thread_.join();
    }
    if (rearm_[0] >= 0) {
        ::close(rearm_[0]);
    }
}

bool SdlBusWatcher::isBusEvent(const SDL_Event& event) {
    if (event.type != eventType_ || eventType_ == static_cast<Uint32>(-1)) {
        return false;
    }
    fired_ = true;
    return true;
}

void SdlBusWatcher::rearm() {
    if (!fired_) {
        return;
    }
    fired_ = false;
    const char again = 1;
    [[maybe_unused]] const ssize_t written = ::write(rearm_[1], &again, 1);
}

void SdlBusWatcher::watch() const {
    for (;;) {
        std::array<pollfd, 2> wait{pollfd{descriptor_, POLLIN, 0}, pollfd{rearm_[0], POLLIN, 0}};
        while (::poll(wait.data(), wait.size(), -1) < 0 && errno == EINTR) {
        }
        if (wait[1].revents != 0) {
            return;  // the pipe closed: the watcher ends
        }
        if (wait[0].revents == 0) {
            continue;
        }
        SDL_Event event{};
        event.type = eventType_;
        SDL_PeepEvents(&event, 1, SDL_ADDEVENT, 0, 0);
        // Until the backend's thread has had the bus answered, the descriptor stays readable:
        // wait for the rearm (or the end) instead of adding an event for every turn.
        pollfd rearmed{rearm_[0], POLLIN, 0};
        while (::poll(&rearmed, 1, -1) < 0 && errno == EINTR) {
        }
        char again = 0;
        if (::read(rearm_[0], &again, 1) != 1) {
            return;
        }
    }
}

}  // namespace tev
