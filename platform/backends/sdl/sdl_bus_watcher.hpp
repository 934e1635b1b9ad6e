#pragma once

#include <SDL.h>

#include <thread>

namespace tev {

// Wakes SDL's wait for events when the screen readers' bus has something for the program. SDL
// waits in a call of its own that watches no descriptor of the program's, so a thread waits
// on `descriptor` and, when it becomes readable, adds one event of the watcher's own type to
// SDL's queue (which takes events from any thread). It reads nothing and touches no control:
// the backend's own thread returns from its wait, the platform answers the bus, and the next
// wait rearms the watcher, which then waits on the descriptor again.
class SdlBusWatcher {
  public:
    explicit SdlBusWatcher(int descriptor);
    ~SdlBusWatcher();
    SdlBusWatcher(const SdlBusWatcher&) = delete;
    SdlBusWatcher& operator=(const SdlBusWatcher&) = delete;

    int descriptor() const { return descriptor_; }
    // Whether `event` is the watcher's; noted, so that the next rearm lets it wait again.
    bool isBusEvent(const SDL_Event& event);
    // The bus has been answered since the last event: the watcher waits on it again.
    void rearm();

  private:
    void watch() const;

    int descriptor_ = -1;
    Uint32 eventType_ = static_cast<Uint32>(-1);
    bool fired_ = false;
    // A byte on `rearm_` lets the thread wait again; closing its writing end stops it.
    int rearm_[2] = {-1, -1};
    std::thread thread_;
};

}  // namespace tev
