#include "runtime/focus_chain.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "tev/event_codes.hpp"
#include "tev/window.hpp"

namespace tev {

namespace {

bool isAncestorOrSelf(const Window& ancestor, const Window* window) {
    for (; window != nullptr; window = window->SetParent()) {
        if (window == &ancestor) {
            return true;
        }
    }
    return false;
}

// The showing windows that accept the focus, parents before children and siblings in the
// order they were created.
void collectChain(Window& window, std::vector<Window*>& chain) {
    if (!window.isVisible()) {
        return;
    }
    if (window.acceptsFocus() && window.isShowing()) {
        chain.push_back(&window);
    }
    for (Window* child : window.children()) {
        collectChain(*child, chain);
    }
}

}  // namespace

FocusChain::FocusChain(Window& root, DamageSink damage) : root_(root), damage_(std::move(damage)) {}

void FocusChain::pressed(Window* target) {
    // The control pressed, or the nearest one around it that takes the focus (a slider for a
    // press on its knob); a press elsewhere leaves the focus where it is.
    Window* focusable = target;
    while (focusable != nullptr && !focusable->acceptsFocus()) {
        focusable = focusable->SetParent();
    }
    set(focusable != nullptr ? focusable : holder_, false);
}

std::optional<PostedEvent> FocusChain::routeKey(const InputEvent& input, bool dragging) {
    const KeyModifiers held = input.modifiers;
    if (input.key == Key::Tab && !held.ctrl && !held.alt) {
        // The focus stays on the control being dragged until the drag ends.
        if (!dragging) {
            move(held.shift);
        }
        return std::nullopt;
    }
    if (holder_ == nullptr) {
        return PostedEvent{KeyboardKeyDown, static_cast<std::uint32_t>(input.key), held.toBits(),
                           &root_};
    }
    set(holder_, true);
    return PostedEvent{KeyboardKeyDown, static_cast<std::uint32_t>(input.key), held.toBits(),
                       holder_};
}

void FocusChain::move(bool backwards) {
    std::vector<Window*> chain;
    collectChain(root_, chain);
    if (chain.empty()) {
        set(nullptr, true);
        return;
    }
    const auto count = static_cast<std::ptrdiff_t>(chain.size());
    const auto at = std::find(chain.begin(), chain.end(), holder_) - chain.begin();
    std::ptrdiff_t next = 0;
    if (at == count) {
        // From no focus, Tab starts at the first control and Shift+Tab at the last.
        next = backwards ? count - 1 : 0;
    } else {
        next = (at + (backwards ? count - 1 : 1)) % count;
    }
    set(chain[static_cast<std::size_t>(next)], true);
}

void FocusChain::set(Window* window, bool shown) {
    Window* const shownBefore = this->shown() ? holder_ : nullptr;
    Window* const previous = holder_;
    holder_ = window;
    shown_ = shown;
    damageChange(shownBefore);
    if (previous != holder_ && moved_) {
        moved_(previous, holder_);
    }
}

bool FocusChain::give(Window& window) {
    if (!window.acceptsFocus() || !window.isShowing()) {
        return false;
    }
    set(&window, true);
    return true;
}

void FocusChain::windowFocusChanged(bool focused) {
    Window* const shownBefore = shown() ? holder_ : nullptr;
    windowFocused_ = focused;
    damageChange(shownBefore);
}

void FocusChain::damageChange(Window* shownBefore) {
    Window* const shownNow = shown() ? holder_ : nullptr;
    // Only the look of a control whose focus mark appears or goes changes: a session that
    // only uses the mouse never damages anything here.
    if (shownBefore != shownNow) {
        for (const Window* changed : {shownBefore, shownNow}) {
            if (changed != nullptr && changed->isShowing()) {
                damage_(changed->visibleRegion());
            }
        }
    }
}

void FocusChain::dropWithin(const Window& window) {
    if (isAncestorOrSelf(window, holder_)) {
        Window* const previous = holder_;
        holder_ = nullptr;
        if (moved_) {
            moved_(previous, nullptr);
        }
    }
}

}  // namespace tev
