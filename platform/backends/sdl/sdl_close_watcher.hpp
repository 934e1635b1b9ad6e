#pragma once

#include <SDL.h>

#include <thread>

namespace tev {

// Wakes SDL's wait for events when the program is asked from outside to close. SDL waits in a
// call of its own that watches no descriptor of the program's, so a thread waits on
// `descriptor` instead and, when it becomes readable, adds one event of the watcher's own
// type to SDL's queue (which takes events from any thread) and ends. It reads nothing from the
// descriptor and touches nothing else: the backend's own thread takes the request when it
// handles the event.
class SdlCloseWatcher {
  public:
    explicit SdlCloseWatcher(int descriptor);
    ~SdlCloseWatcher();
    SdlCloseWatcher(const SdlCloseWatcher&) = delete;
    SdlCloseWatcher& operator=(const SdlCloseWatcher&) = delete;

    bool isCloseEvent(const SDL_Event& event) const;

  private:
    void watch(int descriptor) const;

    Uint32 eventType_ = static_cast<Uint32>(-1);
    // Written when the watcher ends, to wake the thread.
    int stop_[2] = {-1, -1};
    std::thread thread_;
};

}  // namespace tev
