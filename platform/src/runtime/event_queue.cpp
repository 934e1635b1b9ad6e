#include "runtime/event_queue.hpp"

#include <algorithm>
#include <utility>

namespace tev {

namespace {

// A queue that never held more entries than this keeps its storage when it runs empty, so the
// event loop does not allocate on every idle turn.
constexpr std::size_t kEntriesKept = 4096;

}  // namespace

void EventQueue::post(PostedEvent event) {
    entries_.push_back(std::move(event));
    noteGrew();
}

void EventQueue::postFirst(PostedEvent event) {
    entries_.push_front(std::move(event));
    noteGrew();
}

void EventQueue::pushInput(const InputEvent& input) {
    entries_.push_back(input);
    noteGrew();
}

void EventQueue::pushInputs(const std::vector<InputEvent>& inputs) {
    entries_.insert(entries_.end(), inputs.begin(), inputs.end());
    noteGrew();
}

void EventQueue::noteGrew() {
    peak_ = std::max(peak_, entries_.size());
}

EventQueue::Entry EventQueue::take() {
    Entry entry = std::move(entries_.front());
    entries_.pop_front();
    if (entries_.empty()) {
        // A deque keeps the index of its blocks at the largest size it ever had; after a flood
        // that index alone is megabytes. A fresh queue gives it back.
        if (peak_ > kEntriesKept) {
            std::deque<Entry>().swap(entries_);
        }
        peak_ = 0;
    }
    return entry;
}

void EventQueue::forget(const Window& window) {
    std::erase_if(entries_, [&](const Entry& entry) {
        const PostedEvent* event = std::get_if<PostedEvent>(&entry);
        return event != nullptr && event->target == &window;
    });
}

}  // namespace tev
