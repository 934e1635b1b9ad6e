/*
 * Maps the window tree onto the accessibility protocol's objects and fills the parts of replies
 * that describe them. A window gets a numeric id the first time pathOf names it, and resolve turns
 * a path back into the window through the same two tables. The root path stands for the
 * application node, which is passed around as a null window. The exposed tree runs from the
 * application to the frame and then to window children, except that a control may hide its own
 * children.
 */
#include <algorithm>

#include "atspi_served_bridge.hpp"
#include "tev/application_driver.hpp"
#include "tev/backend.hpp"
#include "tev/tev_static.hpp"
#include "tev/window.hpp"

// The window tree as screen readers see it: object paths, roles, states, names, places, and
// the parts of replies that describe a node.

namespace tev::atspi {

AtspiBridge::Node AtspiBridge::resolve(const char* path) {
    const std::string_view text = path != nullptr ? path : "";
    if (text == kRootPath) {
        return {true, nullptr};
    }
    const std::string_view prefix = kObjectPrefix;
    // Accepts only the prefix, one slash and at least one more character, and every further
    // character must be a digit. So "/org/a11y/atspi/accessible/12" looks up id 12, while
    // "/org/a11y/atspi/accessible/12a" is invalid.
    if (text.size() <= prefix.size() + 1 || !text.starts_with(prefix) ||
        text[prefix.size()] != '/') {
        return {};
    }
    std::uint64_t id = 0;
    for (const char c : text.substr(prefix.size() + 1)) {
        if (c < '0' || c > '9') {
            return {};
        }
        id = id * 10 + static_cast<std::uint64_t>(c - '0');
    }
    // A path is valid only while windows_ holds its id. A path whose window is no longer in the
    // table resolves to an invalid node.
    const auto found = windows_.find(id);
    if (found == windows_.end()) {
        return {};
    }
    return {true, found->second};
}

std::string AtspiBridge::pathOf(const Window* window) {
    if (window == nullptr) {
        return kRootPath;
    }
    // Ids are handed out the first time a window is named, and nextId_ only grows, so ids are
    // never reused: the first window becomes ".../accessible/1", the next ".../accessible/2". ids_
    // and windows_ are filled together so that resolve can invert this.
    auto [entry, added] = ids_.try_emplace(window, nextId_);
    if (added) {
        windows_.emplace(nextId_, const_cast<Window*>(window));
        ++nextId_;
    }
    return std::string(kObjectPrefix) + "/" + std::to_string(entry->second);
}

std::vector<Window*> AtspiBridge::exposedChildren(const Window* window) {
    if (window == nullptr) {
        return {&frame()};
    }
    // A control that does not expose its children is a leaf to screen readers. Every other window
    // shows all of its children.
    if (const auto* control = dynamic_cast<const TevStatic*>(window);
        control != nullptr && !control->exposesChildren()) {
        return {};
    }
    return window->children();
}

Window* AtspiBridge::exposedParent(const Window& window) {
    // The frame's parent is the application node, written as nullptr. Other windows take the
    // pointer SetParent() gives.
    return &window == &frame() ? nullptr : window.SetParent();
}

int AtspiBridge::indexInParent(const Window& window) {
    if (&window == &frame()) {
        return 0;
    }
    const Window* parent = window.SetParent();
    if (parent == nullptr) {
        return -1;
    }
    // The index counts exposed siblings only. A window with no parent, or whose parent hides its
    // children, gets -1.
    const std::vector<Window*> siblings = exposedChildren(parent);
    const auto at = std::find(siblings.begin(), siblings.end(), &window);
    return at == siblings.end() ? -1 : static_cast<int>(at - siblings.begin());
}

std::uint32_t AtspiBridge::roleOf(const Window* window) {
    if (window == nullptr) {
        return kRoleApplication;
    }
    if (window == &frame()) {
        return kRoleFrame;
    }
    const auto* control = dynamic_cast<const TevStatic*>(window);
    switch (control != nullptr ? control->accessibleRole() : AccessibleRole::Panel) {
        case AccessibleRole::Frame:
            return kRoleFrame;
        case AccessibleRole::Image:
            return kRoleImage;
        case AccessibleRole::Slider:
            return kRoleSlider;
        case AccessibleRole::Panel:
            break;
    }
    return kRolePanel;
}

const char* roleName(std::uint32_t role) {
    switch (role) {
        case kRoleFrame:
            return "frame";
        case kRoleImage:
            return "image";
        case kRoleSlider:
            return "slider";
        case kRoleApplication:
            return "application";
        default:
            return "panel";
    }
}

std::array<std::uint32_t, 2> AtspiBridge::statesOf(const Window* window) {
    std::array<std::uint32_t, 2> bits{};
    // State number n sets bit n%32 of word n/32, so kStateVisible (30) sets bit 30 of the first
    // word. Every state set here falls in the first word.
    auto set = [&bits](std::uint32_t state) { bits[state / 32] |= 1U << (state % 32); };
    if (window == nullptr) {
        return bits;
    }
    set(kStateEnabled);
    set(kStateSensitive);
    if (window->isVisible()) {
        set(kStateVisible);
    }
    if (window->isShowing()) {
        set(kStateShowing);
    }
    if (window == &frame()) {
        if (active_) {
            set(kStateActive);
        }
        // The frame never reports focusable or focused. Only the frame reports active, and only
        // while active_ holds.
        return bits;
    }
    if (window->acceptsFocus()) {
        set(kStateFocusable);
    }
    if (application_.focusHolder() == window) {
        set(kStateFocused);
    }
    if (const auto* control = dynamic_cast<const TevStatic*>(window)) {
        if (const auto range = control->accessibleValue()) {
            set(range->vertical ? kStateVertical : kStateHorizontal);
        }
    }
    return bits;
}

std::string AtspiBridge::nameOf(const Window* window) {
    if (window == nullptr) {
        // The application node is named after the program, the frame after the application's
        // title, and controls by AccessibleName. Any other window has an empty name.
        return programName_;
    }
    if (window == &frame()) {
        return application_.title();
    }
    const auto* control = dynamic_cast<const TevStatic*>(window);
    return control != nullptr ? control->AccessibleName : std::string();
}

std::string AtspiBridge::descriptionOf(const Window* window) {
    const auto* control = dynamic_cast<const TevStatic*>(window);
    return control != nullptr ? control->AccessibleDescription : std::string();
}

DeviceRect AtspiBridge::extentsOf(const Window& window, std::uint32_t coords) {
    const FramePlacement placement = ApplicationDriver(application_).backend().framePlacement();
    const DeviceRect area = window.deviceRect();
    // Device pixels are multiplied by the placement's scale, then shifted by the origin that the
    // requested coordinate system needs.
    DeviceRect shown{area.x * placement.scale, area.y * placement.scale,
                     area.width * placement.scale, area.height * placement.scale};
    if (coords == kCoordsScreen) {
        shown.x += placement.screenX;
        shown.y += placement.screenY;
    } else if (coords == kCoordsParent && exposedParent(window) != nullptr) {
        // Parent coordinates are the window's offset from its parent: with scale 2, a window at x
        // 10 inside a parent at x 4 gives 20 + windowX − (8 + windowX) = 12. The frame, which has
        // no exposed parent, falls through to window coordinates.
        const DeviceRect parent = extentsOf(*exposedParent(window), kCoordsWindow);
        shown.x -= parent.x - placement.windowX;
        shown.y -= parent.y - placement.windowY;
    } else {
        shown.x += placement.windowX;
        shown.y += placement.windowY;
    }
    return shown;
}

Window* AtspiBridge::windowAt(Window& window, int x, int y, std::uint32_t coords) {
    const std::vector<Window*> children = exposedChildren(&window);
    // The topmost child first: the last one.
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        if (!(*child)->isShowing()) {
            continue;
        }
        const DeviceRect area = extentsOf(**child, coords);
        // Bounds are half-open, so a point at x + width or y + height lies outside.
        if (x >= area.x && y >= area.y && x < area.x + area.width && y < area.y + area.height) {
            Window* deeper = windowAt(**child, x, y, coords);
            // Descends to the deepest showing window under the point. nullptr means no showing
            // child covers it.
            return deeper != nullptr ? deeper : *child;
        }
    }
    return nullptr;
}

void AtspiBridge::appendSubtree(std::vector<const Window*>& nodes, const Window* window) {
    nodes.push_back(window);
    for (const Window* child : exposedChildren(window)) {
        appendSubtree(nodes, child);
    }
}

// The parts of replies

int AtspiBridge::appendReference(sd_bus_message* message, const Window* window) {
    return sd_bus_message_append(message, "(so)", uniqueName_.c_str(), pathOf(window).c_str());
}

int AtspiBridge::appendParent(sd_bus_message* message, const Window* window) {
    if (window == nullptr) {
        // The application's parent is the desktop. desktopPath_ holds the null path until it is
        // set.
        return sd_bus_message_append(message, "(so)", desktopName_.c_str(), desktopPath_.c_str());
    }
    if (window == &frame()) {
        return sd_bus_message_append(message, "(so)", uniqueName_.c_str(), kRootPath);
    }
    const Window* parent = exposedParent(*window);
    if (parent == nullptr) {
        // A window cut off from the tree points at the null object with an empty bus name.
        return sd_bus_message_append(message, "(so)", "", kNullPath);
    }
    return appendReference(message, parent);
}

int AtspiBridge::appendStates(sd_bus_message* message, const Window* window) {
    const std::array<std::uint32_t, 2> bits = statesOf(window);
    return sd_bus_message_append(message, "au", 2, bits[0], bits[1]);
}

int AtspiBridge::appendInterfaces(sd_bus_message* message, const Window* window) {
    std::vector<const char*> names{kAccessible};
    if (window == nullptr) {
        names.push_back(kApplication);
    } else {
        names.push_back(kComponent);
        if (const auto* control = dynamic_cast<const TevStatic*>(window);
            control != nullptr && control->accessibleValue()) {
            names.push_back(kValue);
        }
    }
    // Once one call fails, the remaining appends are skipped, the container is left open, and the
    // negative result is returned.
    int r = sd_bus_message_open_container(message, 'a', "s");
    for (const char* name : names) {
        if (r >= 0) {
            r = sd_bus_message_append(message, "s", name);
        }
    }
    return r < 0 ? r : sd_bus_message_close_container(message);
}

int AtspiBridge::appendCacheItem(sd_bus_message* message, const Window* window) {
    // Fields follow the signature's order: the node, the application node, the parent, the index
    // in the parent, the exposed child count, the interfaces, name, role, description and states.
    int r = sd_bus_message_open_container(message, 'r', "(so)(so)(so)iiassusau");
    if (r >= 0)
        r = appendReference(message, window);
    if (r >= 0)
        r = appendReference(message, nullptr);
    if (r >= 0)
        r = appendParent(message, window);
    if (r >= 0) {
        r = sd_bus_message_append(message, "ii", window != nullptr ? indexInParent(*window) : -1,
                                  static_cast<std::int32_t>(exposedChildren(window).size()));
    }
    if (r >= 0)
        r = appendInterfaces(message, window);
    if (r >= 0)
        r = sd_bus_message_append(message, "s", nameOf(window).c_str());
    if (r >= 0)
        r = sd_bus_message_append(message, "u", roleOf(window));
    if (r >= 0)
        r = sd_bus_message_append(message, "s", descriptionOf(window).c_str());
    if (r >= 0)
        r = appendStates(message, window);
    return r < 0 ? r : sd_bus_message_close_container(message);
}

std::optional<AccessibleRange> rangeOf(const Window* window) {
    // dynamic_cast of nullptr gives nullptr, so the application node and windows that are not
    // controls have no value.
    const auto* control = dynamic_cast<const TevStatic*>(window);
    return control != nullptr ? control->accessibleValue() : std::nullopt;
}

}  // namespace tev::atspi
