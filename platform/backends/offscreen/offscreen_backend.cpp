#include <utility>

#include "tev/offscreen.hpp"
#include "tev/runtime_error.hpp"

namespace tev {

OffscreenBackend& OffscreenBackend::addInput(const InputEvent& input) {
    steps_.push_back({Step::Type::Input, std::exchange(pausePending_, false), input});
    return *this;
}

OffscreenBackend& OffscreenBackend::addPause() {
    pausePending_ = true;
    return *this;
}

OffscreenBackend& OffscreenBackend::addFrameAction(FrameAction action) {
    // A frame action runs once everything before it has been handled: a pause of its own.
    frameActions_.push_back(std::move(action));
    steps_.push_back({Step::Type::FrameAction, std::exchange(pausePending_, false), {}});
    return *this;
}

void OffscreenBackend::present(const Surface&, const Region& changed) {
    ++framesPresented_;
    pixelsPresented_ += changed.area();
}

void OffscreenBackend::waitForInput(const Surface& frame, std::vector<InputEvent>& input) {
    // Asked from outside to close: between two actions, as a window backend would be between
    // two of the user's. A drag under way ends first.
    auto closeRequested = [&] {
        if (!takeCloseRequest()) {
            return false;
        }
        input.push_back({InputEvent::Kind::CaptureLost, 0, 0});
        input.push_back({InputEvent::Kind::Close, 0, 0});
        return true;
    };
    if (closeRequested()) {
        return;
    }
    // Frame actions ahead of the next input run now: everything before them has been handled
    // and painted.
    while (!steps_.empty() && steps_.front().type == Step::Type::FrameAction) {
        steps_.pop_front();
        FrameAction action = std::move(frameActions_.front());
        frameActions_.pop_front();
        action(frame);
        if (closeRequested()) {
            return;
        }
    }
    // Then the inputs of one burst: up to the next pause or frame action.
    while (!steps_.empty() && steps_.front().type == Step::Type::Input &&
           (input.empty() || !steps_.front().pauseBefore)) {
        input.push_back(steps_.front().input);
        steps_.pop_front();
    }
    if (!input.empty()) {
        return;
    }
    if (closeSent_) {
        throw RuntimeError("AppEvent",
                           "the offscreen session has ended, yet the program waits for more input");
    }
    closeSent_ = true;
    input.push_back({InputEvent::Kind::Close, 0, 0});
}

}  // namespace tev
