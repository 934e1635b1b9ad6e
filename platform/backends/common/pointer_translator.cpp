#include "pointer_translator.hpp"

#include "tev/geometry.hpp"

namespace tev {

void PointerTranslator::setLayout(const FrameLayout& layout) {
    scale_ = layout.scale;
    originX_ = layout.x;
    originY_ = layout.y;
    layout_ = layout;
}

int PointerTranslator::unscaleX(int windowX) const {
    return static_cast<int>(
        floorDiv<long long>(static_cast<long long>(windowX) - originX_, scale_));
}

int PointerTranslator::unscaleY(int windowY) const {
    return static_cast<int>(
        floorDiv<long long>(static_cast<long long>(windowY) - originY_, scale_));
}

bool PointerTranslator::reaches(int windowX, int windowY) const {
    return !layout_ || leftButtonDown_ || captureHeld_ || layout_->contains(windowX, windowY);
}

void PointerTranslator::press(int windowX, int windowY, std::vector<InputEvent>& batch) {
    if (!reaches(windowX, windowY)) {
        return;
    }
    leftButtonDown_ = true;
    batch.push_back({InputEvent::Kind::Press, unscaleX(windowX), unscaleY(windowY)});
}

void PointerTranslator::release(int windowX, int windowY, std::vector<InputEvent>& batch) {
    // A release after a CaptureLost is still reported: it reaches whatever lies under the
    // pointer, as any release without a drag does, and ends nothing a second time.
    if (!reaches(windowX, windowY)) {
        return;
    }
    leftButtonDown_ = false;
    batch.push_back({InputEvent::Kind::Release, unscaleX(windowX), unscaleY(windowY)});
}

void PointerTranslator::motion(int windowX, int windowY, bool leftButtonHeld,
                               std::vector<InputEvent>& batch) {
    if (leftButtonDown_ && !leftButtonHeld) {
        // The release went somewhere else (another program grabbed the pointer, or the
        // system dropped the event): the drag is over all the same.
        reportCaptureLost(batch);
    }
    if (!reaches(windowX, windowY)) {
        return;
    }
    const InputEvent move{InputEvent::Kind::Move, unscaleX(windowX), unscaleY(windowY)};
    if (!batch.empty() && batch.back().kind == InputEvent::Kind::Move) {
        batch.back() = move;
    } else {
        batch.push_back(move);
    }
}

void PointerTranslator::wheel(int windowX, int windowY, int right, int up,
                              std::vector<InputEvent>& batch) {
    if ((right != 0 || up != 0) && reaches(windowX, windowY)) {
        batch.push_back(InputEvent::wheel(unscaleX(windowX), unscaleY(windowY), right, up));
    }
}

void PointerTranslator::closeRequested(std::vector<InputEvent>& batch) {
    batch.push_back({InputEvent::Kind::Close, 0, 0});
}

void PointerTranslator::mouseTakenAway(std::vector<InputEvent>& batch) {
    // The capture may not be held yet while its press still waits in this batch, so a press
    // without a release counts as a drag under way as well.
    if (leftButtonDown_ || captureHeld_) {
        reportCaptureLost(batch);
    }
}

void PointerTranslator::captureChanged(bool held) {
    captureHeld_ = held;
}

void PointerTranslator::reportCaptureLost(std::vector<InputEvent>& batch) {
    // Once per drag: both flags are cleared here, and only a new press or a new capture can
    // set them again.
    leftButtonDown_ = false;
    captureHeld_ = false;
    batch.push_back({InputEvent::Kind::CaptureLost, 0, 0});
}

}  // namespace tev
