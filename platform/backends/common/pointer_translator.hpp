#pragma once

#include <optional>
#include <vector>

#include "frame_layout.hpp"
#include "tev/backend.hpp"

namespace tev {

// Turns the system's reports about the left mouse button, the wheel and the pointer into the
// platform's pointer input, for one window shown `scale` times enlarged:
//   - positions are mapped back to unscaled device pixels by floor division, so a position
//     left of or above the window stays outside it at every scale;
//   - in a window larger than the frame (see FrameLayout), positions count from the frame's
//     corner, and presses, releases, movements and the wheel over the margin around the frame
//     are ignored, unless a drag is under way: a drag goes on reporting wherever the pointer
//     is, so that it still ends where the user lets go;
//   - when several pointer movements follow each other in one batch, only the latest is kept;
//     presses, releases and their order are never touched;
//   - a drag always ends: when the system takes the mouse away while a drag may be under way
//     (the window loses the focus, is hidden or minimised, or a movement shows the button up
//     although no release came), one CaptureLost is reported, so the platform can give the
//     control holding the capture the release it would otherwise never get.
//
// Each call appends to `batch`, the input collected since the platform last asked for it.
class PointerTranslator {
  public:
    // A window of exactly the frame's size at `scale`.
    explicit PointerTranslator(int scale) : scale_(scale) {}

    // The desktop gave the window another size: the frame now lies where `layout` says.
    void setLayout(const FrameLayout& layout);

    void press(int windowX, int windowY, std::vector<InputEvent>& batch);
    void release(int windowX, int windowY, std::vector<InputEvent>& batch);
    void motion(int windowX, int windowY, bool leftButtonHeld, std::vector<InputEvent>& batch);
    // The wheel turned by `right` and `up` notches (negative: left, down) with the pointer at
    // a window position.
    void wheel(int windowX, int windowY, int right, int up, std::vector<InputEvent>& batch);
    void closeRequested(std::vector<InputEvent>& batch);
    // The focus went elsewhere, or the window was hidden or minimised.
    void mouseTakenAway(std::vector<InputEvent>& batch);

    // The platform took or gave back the mouse capture.
    void captureChanged(bool held);
    bool captureHeld() const { return captureHeld_; }
    // A press was reported and neither its release nor a CaptureLost has been yet.
    bool leftButtonDown() const { return leftButtonDown_; }

  private:
    int unscaleX(int windowX) const;
    int unscaleY(int windowY) const;
    // Whether input at a window position reaches the program: over the frame, or anywhere
    // during a drag.
    bool reaches(int windowX, int windowY) const;
    void reportCaptureLost(std::vector<InputEvent>& batch);

    int scale_;
    // The frame's top-left corner in window pixels.
    int originX_ = 0;
    int originY_ = 0;
    // Where the window is larger than the frame; unset while they are the same size.
    std::optional<FrameLayout> layout_;
    // Invariant: leftButtonDown_ is true from a reported press until its release or until a
    // CaptureLost ended the drag, whichever comes first.
    bool leftButtonDown_ = false;
    bool captureHeld_ = false;
};

}  // namespace tev
