/*
 * Turns an outside close request into one SDL event. The constructor starts a thread that polls
 * the request descriptor together with a stop pipe, posts one event of a registered type, and
 * ends. The destructor writes to that pipe and joins before closing it.
 */
#include "sdl_close_watcher.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace tev {

SdlCloseWatcher::SdlCloseWatcher(int descriptor) {
    if (descriptor < 0) {
        return;
    }
    eventType_ = SDL_RegisterEvents(1);
    // Without a registered type or a pipe no thread starts, so this watcher never reports a close.
    if (eventType_ == static_cast<Uint32>(-1) || ::pipe2(stop_, O_CLOEXEC) != 0) {
        return;
    }
    thread_ = std::thread([this, descriptor] { watch(descriptor); });
}

SdlCloseWatcher::~SdlCloseWatcher() {
    if (thread_.joinable()) {
        const char stop = 1;
        // The byte wakes a thread still in poll, so the join cannot block.
        [[maybe_unused]] const ssize_t written = ::write(stop_[1], &stop, 1);
        thread_.join();
    }
    for (const int end : stop_) {
        if (end >= 0) {
            ::close(end);
        }
    }
}

bool SdlCloseWatcher::isCloseEvent(const SDL_Event& event) const {
    return event.type == eventType_;
}

void SdlCloseWatcher::watch(int descriptor) const {
    std::array<pollfd, 2> wait{pollfd{descriptor, POLLIN, 0}, pollfd{stop_[0], POLLIN, 0}};
    while (::poll(wait.data(), wait.size(), -1) < 0 && errno == EINTR) {
    }
    if (wait[1].revents != 0 || wait[0].revents == 0) {
        return;
    }
    // Added past the event filter, which belongs to the backend's own thread; the addition
    // wakes SDL's wait.
    SDL_Event event{};
    event.type = eventType_;
    SDL_PeepEvents(&event, 1, SDL_ADDEVENT, 0, 0);
}

}  // namespace tev
