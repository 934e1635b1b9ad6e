#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "tev/backend.hpp"
#include "tev/surface.hpp"

namespace tev {

// The libraries' interface: exported from the shared libraries, which hide the rest.
#pragma GCC visibility push(default)

// Shows the window nowhere: frames stay in memory. The user's actions come from a script of
// steps, each one either input or an action on the frame as it stands once everything before
// it has been handled and painted (a screenshot, or a check in a test). When the script runs
// out the backend asks to close the window; a program that still waits after that gets a
// RuntimeError instead of hanging.
class OffscreenBackend : public Backend {
  public:
    using FrameAction = std::function<void(const Surface& frame)>;

    explicit OffscreenBackend(int scale = 1) : scale_(scale) {}

    // Input at device pixels of the unscaled window. Inputs added one after another without a
    // frame action between them are delivered together, as a burst.
    OffscreenBackend& addInput(const InputEvent& input);
    // Starts a new burst: the next input waits until the program is idle again.
    OffscreenBackend& addPause();
    OffscreenBackend& addFrameAction(FrameAction action);

    int scale() const { return scale_; }
    long long framesPresented() const { return framesPresented_; }
    long long pixelsPresented() const { return pixelsPresented_; }

    void present(const Surface& frame, const Region& changed) override;
    void waitForInput(const Surface& frame, std::vector<InputEvent>& input) override;
    void captureChanged(bool held) override { captureHeld_ = held; }
    bool captureHeld() const { return captureHeld_; }

  private:
    // One step of the script, kept small: a replay of millions of actions holds one of these
    // for each. A frame action stands in frameActions_, in the order of its steps.
    struct Step {
        enum class Type : unsigned char { Input, FrameAction };
        Type type = Type::Input;
        // The input waits until the program is idle (it starts a new burst).
        bool pauseBefore = false;
        InputEvent input;
    };

    int scale_;
    std::deque<Step> steps_;
    std::deque<FrameAction> frameActions_;
    bool pausePending_ = false;
    bool closeSent_ = false;
    bool captureHeld_ = false;
    long long framesPresented_ = 0;
    long long pixelsPresented_ = 0;
};

#pragma GCC visibility pop

}  // namespace tev
