#include "runtime/pointer_router.hpp"

#include "runtime/event_queue.hpp"
#include "runtime/focus_chain.hpp"
#include "tev/event_codes.hpp"
#include "tev/window.hpp"
#include "tree/window_access.hpp"

namespace tev {

PointerRouter::PointerRouter(Window& root, Backend& backend, FocusChain& focus)
    : root_(root), backend_(backend), focus_(focus) {}

std::optional<PostedEvent> PointerRouter::route(const InputEvent& input, EventQueue& queue) {
    using Kind = InputEvent::Kind;
    lastX_ = input.x;
    lastY_ = input.y;
    if (input.kind == Kind::Wheel) {
        return routeWheel(input);
    }
    // While a control holds the capture, only a release asks which window is under the
    // pointer (to tell a click); the movements of a drag skip the hit-test.
    Window* under = capture_ == nullptr || input.kind == Kind::Release
                        ? WindowAccess::windowAt(root_, input.x, input.y)
                        : nullptr;
    Window* target = capture_ != nullptr ? capture_ : under;
    if (target == nullptr) {
        if (input.kind == Kind::Release) {
            pressTarget_ = nullptr;
        }
        return std::nullopt;
    }
    const MessageParam pos = WindowAccess::pointerToLocal(*target, input.x, input.y);
    switch (input.kind) {
        case Kind::Press:
            pressTarget_ = target;
            // A press focuses the control pressed and hides the focus until the keyboard is
            // used again.
            focus_.pressed(target);
            return PostedEvent{MouseLeftDown, pos, {}, target};
        case Kind::Release:
            // A press and a release on the same control make a click, delivered right after
            // the release.
            if (pressTarget_ != nullptr && pressTarget_ == under) {
                queue.postFirst(PostedEvent{MouseLeftClick,
                                            WindowAccess::pointerToLocal(*under, input.x, input.y),
                                            {},
                                            under});
            }
            pressTarget_ = nullptr;
            return PostedEvent{MouseLeftUp, pos, {}, target};
        default:
            return PostedEvent{MouseMotion, pos, {}, target};
    }
}

std::optional<PostedEvent> PointerRouter::routeWheel(const InputEvent& input) {
    // The pointer decides, not the focus: the wheel turns whatever lies under it. During a
    // drag it turns nothing.
    Window* under = capture_ == nullptr ? WindowAccess::windowAt(root_, input.x, input.y) : nullptr;
    if (under == nullptr || (input.wheelRight == 0 && input.wheelUp == 0)) {
        return std::nullopt;
    }
    return PostedEvent{
        MouseWheel, WindowAccess::pointerToLocal(*under, input.x, input.y),
        PositionPair{static_cast<double>(input.wheelRight), static_cast<double>(input.wheelUp)},
        under};
}

bool PointerRouter::setCapture(Window& window, bool capture) {
    if (capture) {
        const bool changed = capture_ == nullptr;
        capture_ = &window;
        if (changed) {
            backend_.captureChanged(true);
        }
        return true;
    }
    if (capture_ != &window) {
        return false;
    }
    capture_ = nullptr;
    backend_.captureChanged(false);
    return true;
}

std::optional<PostedEvent> PointerRouter::releaseCapture() {
    Window* holder = capture_;
    if (holder == nullptr) {
        return std::nullopt;
    }
    capture_ = nullptr;
    pressTarget_ = nullptr;
    backend_.captureChanged(false);
    return PostedEvent{
        MouseLeftUp, WindowAccess::pointerToLocal(*holder, lastX_, lastY_), {}, holder};
}

void PointerRouter::forget(const Window& window) {
    if (capture_ == &window) {
        capture_ = nullptr;
        backend_.captureChanged(false);
    }
    if (pressTarget_ == &window) {
        pressTarget_ = nullptr;
    }
}

}  // namespace tev
