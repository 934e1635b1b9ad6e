/*
 * Implements a tree of windows in which each one keeps its parent, its children in order (later
 * children lie above earlier ones), a position and size relative to its parent with y counted up
 * from the bottom, and a weak reference to the host that shows the tree. Device coordinates come
 * from walking up the parents, with device rows growing downward, and visible, unobscured and hit
 * regions come from clipping by ancestors and subtracting later siblings. Moving, resizing,
 * showing, hiding, attaching and detaching damage the host both before and after the change, so
 * old and new pixels are repainted. Default event handlers do nothing, except Wheel, which hands
 * the event to the parent in the parent's coordinates.
 */
#include "tev/window.hpp"

#include <algorithm>

#include "tev/accessibility.hpp"
#include "tev/event_codes.hpp"
#include "tev/runtime_error.hpp"
#include "tree/window_host.hpp"

namespace tev {

Window::Window() = default;

Window::~Window() {
    // A descendant that holds the keyboard focus loses it while it can still be found below
    // this window: once unlinked it would keep the focus outside the tree.
    WindowHost* const host = this->host();
    if (host != nullptr) {
        host->dropFocusWithin(*this);
    }
    // Children end with their parent: they leave the tree and stop showing.
    for (Window* child : children_) {
        child->parent_ = nullptr;
    }
    children_.clear();
    if (parent_ != nullptr) {
        // detach damages the area while it still shows and removes this window from the parent's
        // list, so the parent keeps no pointer to it.
        detach();
    }
    if (host != nullptr) {
        // The host forgets the window only after it has left the tree.
        host->forget(*this);
    }
}

Window& Window::HandleEvent(EventCode nEvent, const MessageParam& mp1, const MessageParam& mp2) {
    // mp1 carries the position or key code, mp2 the wheel notches or modifier bits; unknown codes
    // are ignored.
    switch (nEvent) {
        case MouseLeftDown:
            return LbDown(mp1.asPosition("HandleEvent"));
        case MouseLeftUp:
            return LbUp(mp1.asPosition("HandleEvent"));
        case MouseLeftClick:
            return lbClick(mp1.asPosition("HandleEvent"));
        case MouseMotion:
            return Motion(mp1.asPosition("HandleEvent"));
        case MouseWheel:
            return Wheel(mp1.asPosition("HandleEvent"), mp2.asPosition("HandleEvent"));
        case KeyboardKeyDown:
            return KeyDown(static_cast<Key>(static_cast<std::uint32_t>(mp1.asInt("HandleEvent"))),
                           KeyModifiers::fromBits(mp2.asInt("HandleEvent")));
        default:
            return *this;
    }
}

Window& Window::Wheel(PositionPair aPos, PositionPair aNotches) {
    if (parent_ == nullptr) {
        return *this;
    }
    // A window at (10, 20) that gets a wheel event at local (3, 4) passes (13, 24) to its parent;
    // a root window drops it.
    return parent_->HandleEvent(MouseWheel, PositionPair{aPos.x + pos_.x, aPos.y + pos_.y},
                                aNotches);
}

Window& Window::KeyDown(Key, KeyModifiers) {
    return *this;
}

bool Window::hasFocus() const {
    const WindowHost* host = this->host();
    return host != nullptr && host->focusHolder() == this;
}

bool Window::showsFocus() const {
    const WindowHost* host = this->host();
    return host != nullptr && host->focusHolder() == this && host->focusShown();
}

Window& Window::LbDown(PositionPair) {
    return *this;
}
Window& Window::LbUp(PositionPair) {
    return *this;
}
Window& Window::lbClick(PositionPair) {
    return *this;
}
Window& Window::Motion(PositionPair) {
    return *this;
}

bool Window::isShowing() const {
    const Window* window = this;
    // Any hidden window on the way up hides this one; at the top, the window must be visible and
    // be the host's root, so a detached subtree never shows.
    while (window->parent_ != nullptr) {
        if (!window->visible_) {
            return false;
        }
        window = window->parent_;
    }
    // Only the application window stands at the root of the tree that is shown.
    const WindowHost* host = window->host();
    return window->visible_ && host != nullptr && window == &host->root();
}

int Window::deviceLeft() const {
    const int x = toPixel(pos_.x, "window position");
    // Offsets add up the chain: a child at x 3 inside a parent at device x 5 starts at device x 8.
    return parent_ != nullptr ? parent_->deviceLeft() + x : x;
}

int Window::deviceBottomRow() const {
    if (parent_ == nullptr) {
        // A root window: its row 0 is the last row of its own area.
        return toPixel(size_.height, "window size") - 1;
    }
    // A root 200 pixels high has bottom row 199; a child at y 10 has bottom row 189.
    return parent_->deviceBottomRow() - toPixel(pos_.y, "window position");
}

DeviceRect Window::deviceRect() const {
    const int width = std::max(0, toPixel(size_.width, "window size"));
    const int height = std::max(0, toPixel(size_.height, "window size"));
    // A negative size counts as zero; with bottom row 189 and height 20 the rectangle spans rows
    // 170 to 189.
    return {deviceLeft(), deviceBottomRow() - height + 1, width, height};
}

Region Window::visibleRegion() const {
    return visiblePart(deviceRect());
}

Region Window::visiblePart(DeviceRect area) const {
    for (const Window* ancestor = parent_; ancestor != nullptr; ancestor = ancestor->parent_) {
        // Only ancestors' rectangles clip; their visibility flags are not looked at here.
        area = area.intersected(ancestor->deviceRect());
    }
    return Region(area);
}

PositionPair Window::toLocal(int deviceX, int deviceY) const {
    return {static_cast<double>(deviceX - deviceLeft()),
            static_cast<double>(deviceBottomRow() - deviceY)};
}

PositionPair Window::pointerToLocal(int deviceX, int deviceY) const {
    if (parent_ == nullptr) {
        return toLocal(deviceX, deviceY);
    }
    // Below the root, parents' positions are subtracted unrounded, so fractional positions survive
    // in the result, unlike toLocal, which works from whole device pixels.
    const PositionPair inParent = parent_->pointerToLocal(deviceX, deviceY);
    return {inParent.x - pos_.x, inParent.y - pos_.y};
}

Region Window::unobscuredRegion() const {
    Region area = visibleRegion();
    for (const Window* window = this; window->parent_ != nullptr; window = window->parent_) {
        const std::vector<Window*>& siblings = window->parent_->children_;
        auto above = std::find(siblings.begin(), siblings.end(), window);
        // Skipping past this window leaves the siblings above it; it is always in its parent's
        // list, as attachTo and detach keep it.
        for (++above; above != siblings.end(); ++above) {
            if ((*above)->visible_) {
                area.subtract((*above)->visibleRegion());
            }
        }
    }
    // Children cut holes in the area only when clipsChildren says so.
    if (clipsChildren()) {
        for (const Window* child : children_) {
            if (child->visible_) {
                area.subtract(child->visibleRegion());
            }
        }
    }
    return area;
}

Window* Window::windowAt(int deviceX, int deviceY) {
    if (!visible_ || !visibleRegion().contains(deviceX, deviceY)) {
        return nullptr;
    }
    // Children are tried from last to first so the topmost wins; a hidden window hides its whole
    // subtree from hits.
    for (auto child = children_.rbegin(); child != children_.rend(); ++child) {
        if (Window* hit = (*child)->windowAt(deviceX, deviceY)) {
            return hit;
        }
    }
    return this;
}

Window& Window::Paint(const Rect&) {
    return *this;
}

void Window::damage(const Region& area) const {
    if (WindowHost* host = this->host()) {
        host->damage(area);
    }
}

void Window::joinHost(const std::weak_ptr<WindowHost>& host) {
    // Unlike adoptHost, this overwrites the host of the whole subtree.
    host_ = host;
    for (Window* child : children_) {
        child->joinHost(host);
    }
}

void Window::adoptHost(const std::weak_ptr<WindowHost>& host) {
    if (host_.expired()) {
        host_ = host;
    }
}

void Window::checkParent(const Window* parent, const std::string& operation) const {
    // Walking up from the proposed parent and meeting this window means a cycle; a null parent
    // always passes.
    for (const Window* ancestor = parent; ancestor != nullptr; ancestor = ancestor->parent_) {
        if (ancestor == this) {
            throw RuntimeError(operation, parent == this
                                              ? "a control cannot be its own parent"
                                              : "a control cannot be put inside one of its own "
                                                "children (the parents would form a cycle)");
        }
    }
}

void Window::attachTo(Window* parent, const std::string& operation) {
    checkParent(parent, operation);
    // The cycle check has already passed, so a refused parent leaves the window where it was.
    if (parent_ != nullptr) {
        detach();
    }
    parent_ = parent;
    if (parent_ != nullptr) {
        parent_->children_.push_back(this);
        // The window stays with the application of the tree it joined, also once it leaves
        // it again: events may still be queued for it.
        if (!parent_->host_.expired()) {
            // A parent with no host leaves the window's own host as it was.
            joinHost(parent_->host_);
        }
        if (WindowHost* const host = this->host(); host != nullptr && host->accessibility()) {
            host->accessibility()->childrenChanged(*parent_, *this, true);
        }
        if (isShowing()) {
            damage(visibleRegion());
        }
    }
}

void Window::detach() {
    // The damage is taken while the window is still linked, since its area is computed through its
    // parents.
    if (isShowing()) {
        damage(visibleRegion());
    }
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    if (WindowHost* const host = this->host(); host != nullptr && host->accessibility()) {
        host->accessibility()->childrenChanged(*parent_, *this, false);
    }
    parent_ = nullptr;
}

void Window::moveTo(PositionPair pos) {
    // Check the new position before anything changes, so a bad one leaves the window as it was.
    toPixel(pos.x, "SetPos");
    toPixel(pos.y, "SetPos");
    const DeviceRect before = deviceRect();
    pos_ = pos;
    // Only whole pixels show: a move that lands on the same pixels changes nothing on screen
    // (a drag that stays inside one cell of a slider places its thumb again and again).
    if (isShowing() && !(deviceRect() == before)) {
        // Both the area left and the area entered are repainted.
        damage(visiblePart(before));
        damage(visibleRegion());
    }
}

void Window::resizeTo(SizePair size) {
    toPixel(size.width, "SetSize");
    toPixel(size.height, "SetSize");
    // Old area damaged before the size changes, new area after; toPixel checks the values first.
    const bool showing = isShowing();
    if (showing) {
        damage(visibleRegion());
    }
    size_ = size;
    if (showing) {
        damage(visibleRegion());
    }
}

void Window::place(PositionPair pos, SizePair size, bool visible) {
    // Without a parent nothing can show, so the fields are set with no damage.
    if (parent_ == nullptr) {
        pos_ = pos;
        size_ = size;
        visible_ = visible;
        return;
    }
    moveTo(pos);
    resizeTo(size);
    setVisible(visible);
}

void Window::setVisible(bool visible) {
    // Setting the same visibility damages nothing.
    if (visible_ == visible) {
        return;
    }
    if (isShowing()) {
        damage(visibleRegion());
    }
    visible_ = visible;
    if (isShowing()) {
        damage(visibleRegion());
    }
    if (!visible) {
        // A hidden control never holds the focus, nor does one inside a hidden control.
        if (WindowHost* host = this->host()) {
            host->dropFocusWithin(*this);
        }
    }
}

}  // namespace tev
