#pragma once

#include <cstddef>
#include <deque>
#include <variant>
#include <vector>

#include "runtime/posted_event.hpp"
#include "tev/backend.hpp"

namespace tev {

// The application's one FIFO: events posted by the program and input from the backend, in
// the order they arrive. Input stays raw until it is taken, so that hit-testing and
// coordinates see the window tree as the program left it by then.
class EventQueue {
  public:
    using Entry = std::variant<PostedEvent, InputEvent>;

    void post(PostedEvent event);
    // Puts an event first, to be taken next: a click right after its release, a close request
    // right after the release that ends a drag.
    void postFirst(PostedEvent event);
    void pushInput(const InputEvent& input);
    void pushInputs(const std::vector<InputEvent>& inputs);

    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }
    // Removes and answers the first entry; the queue must not be empty.
    Entry take();

    // A window is going away: drops the events addressed to it.
    void forget(const Window& window);

  private:
    void noteGrew();

    std::deque<Entry> entries_;
    // The largest size of the queue since it was last empty.
    std::size_t peak_ = 0;
};

}  // namespace tev
