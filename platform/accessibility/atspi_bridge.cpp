#include "atspi_bridge.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "atspi_bus.hpp"
#include "tev/application.hpp"
#include "tev/application_driver.hpp"
#include "tev/backend.hpp"
#include "tev/tev_crt.hpp"
#include "tev/tev_static.hpp"
#include "tev/version.hpp"
#include "tev/window.hpp"

namespace tev {

namespace {

constexpr const char* kObjectPrefix = "/org/a11y/atspi/accessible";
constexpr const char* kRootPath = "/org/a11y/atspi/accessible/root";
constexpr const char* kNullPath = "/org/a11y/atspi/null";
constexpr const char* kCachePath = "/org/a11y/atspi/cache";
constexpr const char* kRegistryName = "org.a11y.atspi.Registry";
constexpr const char* kRegistryPath = "/org/a11y/atspi/registry";
constexpr const char* kAccessible = "org.a11y.atspi.Accessible";
constexpr const char* kApplication = "org.a11y.atspi.Application";
constexpr const char* kComponent = "org.a11y.atspi.Component";
constexpr const char* kValue = "org.a11y.atspi.Value";
constexpr const char* kEventObject = "org.a11y.atspi.Event.Object";

// The numbers of the roles and states the tree uses, as the accessibility protocol fixes them.
enum : std::uint32_t {
    kRoleFrame = 23,
    kRoleImage = 27,
    kRolePanel = 39,
    kRoleSlider = 51,
    kRoleApplication = 75,
};
enum : std::uint32_t {
    kStateActive = 1,
    kStateEnabled = 8,
    kStateFocusable = 11,
    kStateFocused = 12,
    kStateHorizontal = 14,
    kStateSensitive = 24,
    kStateShowing = 25,
    kStateVertical = 29,
    kStateVisible = 30,
};
// Coordinates asked for by Component: the screen's, the window's, the parent's.
enum : std::uint32_t { kCoordsScreen = 0, kCoordsWindow = 1, kCoordsParent = 2 };
// The layers of Component: an ordinary control, a top-level window.
enum : std::uint32_t { kLayerWidget = 3, kLayerWindow = 7 };

// The events the bridge sends, each only while a screen reader listens for it.
enum class Event : std::size_t {
    Focus,
    FocusedState,
    ActiveState,
    ValueProperty,
    ValueChanged,
    ChildAdded,
    ChildRemoved,
    WindowActivated,
    WindowDeactivated,
    Count
};
constexpr std::array<std::string_view, static_cast<std::size_t>(Event::Count)> kEventNames = {
    "focus:",
    "object:state-changed:focused",
    "object:state-changed:active",
    "object:property-change:accessible-value",
    "object:value-changed",
    "object:children-changed:add",
    "object:children-changed:remove",
    "window:activate",
    "window:deactivate",
};

// The parts of an event name, lower case, without dashes and empty parts: a listener for
// "object:state-changed" hears "object:state-changed:focused", one for "focus:" hears "focus:".
std::vector<std::string> eventParts(std::string_view name) {
    std::vector<std::string> parts;
    std::string part;
    auto finish = [&] {
        if (!part.empty()) {
            parts.push_back(part);
            part.clear();
        }
    };
    for (const char c : name) {
        if (c == ':') {
            finish();
        } else if (c != '-' && c != '_') {
            part.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        }
    }
    finish();
    return parts;
}

bool listenerHears(std::string_view listened, std::string_view event) {
    const std::vector<std::string> wanted = eventParts(listened);
    const std::vector<std::string> sent = eventParts(event);
    return wanted.size() <= sent.size() && std::equal(wanted.begin(), wanted.end(), sent.begin());
}

class AtspiBridge;

// The bridge whose bus is being served: the callbacks of sd-bus find it here. One program has
// one application with a bridge.
AtspiBridge* servedBridge = nullptr;

class AtspiBridge final : public AccessibilityBridge {
  public:
    AtspiBridge(Application& application, std::string programName, BusPointer bus)
        : application_(application), programName_(std::move(programName)), bus_(std::move(bus)) {
        servedBridge = this;
    }
    ~AtspiBridge() override {
        if (servedBridge == this) {
            servedBridge = nullptr;
        }
    }

    // Publishes the tree and joins the registry, within the deadline.
    void start(const BusDeadline& deadline);

    int descriptor() const override { return bus_ ? sd_bus_get_fd(bus_.get()) : -1; }
    void dispatch() override;
    void focusChanged(Window* previous, Window* current) override;
    void valueChanged(Window& control) override;
    void childrenChanged(Window& parent, Window& child, bool added) override;
    void forget(const Window& window) override;
    void activeChanged(bool active) override;

    // A node of the tree: the application itself (window nullptr) or one of its windows.
    struct Node {
        bool valid = false;
        Window* window = nullptr;
    };
    Node resolve(const char* path);
    std::string pathOf(const Window* window);
    Window& frame() { return application_.appWindow(); }
    std::vector<Window*> exposedChildren(const Window* window);
    int indexInParent(const Window& window);
    Window* exposedParent(const Window& window);
    std::uint32_t roleOf(const Window* window);
    std::array<std::uint32_t, 2> statesOf(const Window* window);
    std::string nameOf(const Window* window);
    std::string descriptionOf(const Window* window);
    // The window's area in the coordinates asked for, in real pixels (scale counted).
    DeviceRect extentsOf(const Window& window, std::uint32_t coords);
    Window* windowAt(Window& window, int x, int y, std::uint32_t coords);

    int appendReference(sd_bus_message* message, const Window* window);
    int appendParent(sd_bus_message* message, const Window* window);
    int appendStates(sd_bus_message* message, const Window* window);
    int appendInterfaces(sd_bus_message* message, const Window* window);
    int appendCacheItem(sd_bus_message* message, const Window* window);
    void appendSubtree(std::vector<const Window*>& nodes, const Window* window);

    void listenerRegistered(std::string bus, std::string event) {
        listeners_.emplace_back(std::move(bus), std::move(event));
        updateListening();
    }
    void listenerDeregistered(const std::string& bus, const std::string& event);
    void updateListening();

    Application& application_;
    std::string programName_;
    BusPointer bus_;
    std::string uniqueName_;
    std::string desktopName_;
    std::string desktopPath_ = kNullPath;
    std::unordered_map<const Window*, std::uint64_t> ids_;
    std::unordered_map<std::uint64_t, Window*> windows_;
    std::uint64_t nextId_ = 1;
    std::int32_t applicationId_ = 0;
    bool active_ = true;
    std::vector<std::pair<std::string, std::string>> listeners_;
    std::array<bool, static_cast<std::size_t>(Event::Count)> listening_{};

  private:
    bool hears(Event event) const { return bus_ && listening_[static_cast<std::size_t>(event)]; }
    // Sends one event signal: detail, two numbers, a value and no further properties.
    template <typename AppendValue>
    void emit(const std::string& path, const char* interface, const char* member,
              const char* detail, std::int32_t detail1, std::int32_t detail2,
              AppendValue appendValue);
    void stateChanged(const std::string& path, const char* state, bool on);
    // The bus failed while the program ran: screen readers lose the program, which goes on.
    void drop(const std::string& reason);
};

// ---------------------------------------------------------------------------------------------
// The tree

AtspiBridge::Node AtspiBridge::resolve(const char* path) {
    const std::string_view text = path != nullptr ? path : "";
    if (text == kRootPath) {
        return {true, nullptr};
    }
    const std::string_view prefix = kObjectPrefix;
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
    if (const auto* control = dynamic_cast<const TevStatic*>(window);
        control != nullptr && !control->exposesChildren()) {
        return {};
    }
    return window->children();
}

Window* AtspiBridge::exposedParent(const Window& window) {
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
    DeviceRect shown{area.x * placement.scale, area.y * placement.scale,
                     area.width * placement.scale, area.height * placement.scale};
    if (coords == kCoordsScreen) {
        shown.x += placement.screenX;
        shown.y += placement.screenY;
    } else if (coords == kCoordsParent && exposedParent(window) != nullptr) {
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
        if (x >= area.x && y >= area.y && x < area.x + area.width && y < area.y + area.height) {
            Window* deeper = windowAt(**child, x, y, coords);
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

// ---------------------------------------------------------------------------------------------
// Writing replies

int AtspiBridge::appendReference(sd_bus_message* message, const Window* window) {
    return sd_bus_message_append(message, "(so)", uniqueName_.c_str(), pathOf(window).c_str());
}

int AtspiBridge::appendParent(sd_bus_message* message, const Window* window) {
    if (window == nullptr) {
        return sd_bus_message_append(message, "(so)", desktopName_.c_str(), desktopPath_.c_str());
    }
    if (window == &frame()) {
        return sd_bus_message_append(message, "(so)", uniqueName_.c_str(), kRootPath);
    }
    const Window* parent = exposedParent(*window);
    if (parent == nullptr) {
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
    int r = sd_bus_message_open_container(message, 'a', "s");
    for (const char* name : names) {
        if (r >= 0) {
            r = sd_bus_message_append(message, "s", name);
        }
    }
    return r < 0 ? r : sd_bus_message_close_container(message);
}

int AtspiBridge::appendCacheItem(sd_bus_message* message, const Window* window) {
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

// ---------------------------------------------------------------------------------------------
// Callbacks of sd-bus. Each finds the node of its path; none lets an exception pass into
// sd-bus, which is C.

template <typename Work>
int guarded(sd_bus_error* error, Work work) {
    try {
        return work();
    } catch (const std::exception& e) {
        return sd_bus_error_set(error, SD_BUS_ERROR_FAILED, e.what());
    } catch (...) {
        return sd_bus_error_set(error, SD_BUS_ERROR_FAILED, "unknown error");
    }
}

AtspiBridge::Node nodeOf(sd_bus_message* message) {
    return servedBridge->resolve(sd_bus_message_get_path(message));
}

// Answers a method call with a reply that `fill` writes.
template <typename Fill>
int reply(sd_bus_message* call, sd_bus_error* error, Fill fill) {
    return guarded(error, [&]() -> int {
        const AtspiBridge::Node node = nodeOf(call);
        if (!node.valid) {
            return sd_bus_error_set(error, SD_BUS_ERROR_UNKNOWN_OBJECT, "no such object");
        }
        sd_bus_message* raw = nullptr;
        int r = sd_bus_message_new_method_return(call, &raw);
        if (r < 0) {
            return r;
        }
        const MessagePointer answer(raw);
        r = fill(answer.get(), node.window);
        if (r < 0) {
            return r;
        }
        return sd_bus_send(nullptr, answer.get(), nullptr);
    });
}

// The find callbacks: which objects have which interface.
int findAccessible(sd_bus*, const char* path, const char*, void* userdata, void** found,
                   sd_bus_error*) {
    if (servedBridge == nullptr || !servedBridge->resolve(path).valid) {
        return 0;
    }
    *found = userdata;
    return 1;
}

int findApplication(sd_bus*, const char* path, const char*, void* userdata, void** found,
                    sd_bus_error*) {
    if (servedBridge == nullptr) {
        return 0;
    }
    const AtspiBridge::Node node = servedBridge->resolve(path);
    if (!node.valid || node.window != nullptr) {
        return 0;
    }
    *found = userdata;
    return 1;
}

int findComponent(sd_bus*, const char* path, const char*, void* userdata, void** found,
                  sd_bus_error*) {
    if (servedBridge == nullptr) {
        return 0;
    }
    const AtspiBridge::Node node = servedBridge->resolve(path);
    if (!node.valid || node.window == nullptr) {
        return 0;
    }
    *found = userdata;
    return 1;
}

int findValue(sd_bus*, const char* path, const char*, void* userdata, void** found, sd_bus_error*) {
    if (servedBridge == nullptr) {
        return 0;
    }
    const AtspiBridge::Node node = servedBridge->resolve(path);
    const auto* control = dynamic_cast<const TevStatic*>(node.window);
    if (!node.valid || control == nullptr || !control->accessibleValue()) {
        return 0;
    }
    *found = userdata;
    return 1;
}

// A property getter of a node, writing into `message`.
template <typename Fill>
int property(const char* path, sd_bus_message* message, sd_bus_error* error, Fill fill) {
    return guarded(error, [&]() -> int {
        const AtspiBridge::Node node = servedBridge->resolve(path);
        if (!node.valid) {
            return sd_bus_error_set(error, SD_BUS_ERROR_UNKNOWN_OBJECT, "no such object");
        }
        return fill(message, node.window);
    });
}

#define TEV_PROPERTY(function, body)                                                               \
    int function(sd_bus*, const char* path, const char*, const char*, sd_bus_message* message,     \
                 void*, sd_bus_error* error) {                                                     \
        return property(path, message, error, [&](sd_bus_message* m, Window* w) -> int { body; }); \
    }

AtspiBridge& bridge() {
    return *servedBridge;
}

std::optional<AccessibleRange> rangeOf(const Window* window) {
    const auto* control = dynamic_cast<const TevStatic*>(window);
    return control != nullptr ? control->accessibleValue() : std::nullopt;
}

TEV_PROPERTY(getName, return sd_bus_message_append(m, "s", bridge().nameOf(w).c_str()))
TEV_PROPERTY(getDescription,
             return sd_bus_message_append(m, "s", bridge().descriptionOf(w).c_str()))
TEV_PROPERTY(getParent, return bridge().appendParent(m, w))
TEV_PROPERTY(getChildCount,
             return sd_bus_message_append(
                 m, "i", static_cast<std::int32_t>(bridge().exposedChildren(w).size())))
TEV_PROPERTY(getEmpty, (void)w; return sd_bus_message_append(m, "s", ""))
TEV_PROPERTY(getToolkitName, (void)w; return sd_bus_message_append(m, "s", "tevslider"))
TEV_PROPERTY(getVersion, (void)w; return sd_bus_message_append(m, "s", Version))
TEV_PROPERTY(getAtspiVersion, (void)w; return sd_bus_message_append(m, "s", "2.1"))
TEV_PROPERTY(getApplicationId, (void)w;
             return sd_bus_message_append(m, "i", bridge().applicationId_))
TEV_PROPERTY(getMinimumValue,
             return sd_bus_message_append(m, "d", static_cast<double>(rangeOf(w)->minimum)))
TEV_PROPERTY(getMaximumValue,
             return sd_bus_message_append(m, "d", static_cast<double>(rangeOf(w)->maximum)))
TEV_PROPERTY(getMinimumIncrement, (void)w; return sd_bus_message_append(m, "d", 1.0))
TEV_PROPERTY(getCurrentValue,
             return sd_bus_message_append(m, "d", static_cast<double>(rangeOf(w)->current)))
TEV_PROPERTY(getValueText,
             return sd_bus_message_append(m, "s", std::to_string(rangeOf(w)->current).c_str()))

#undef TEV_PROPERTY

int setApplicationId(sd_bus*, const char*, const char*, const char*, sd_bus_message* value, void*,
                     sd_bus_error* error) {
    return guarded(
        error, [&]() -> int { return sd_bus_message_read(value, "i", &bridge().applicationId_); });
}

// A value set by a screen reader: moves the control as a key would.
int setCurrentValue(sd_bus*, const char* path, const char*, const char*, sd_bus_message* value,
                    void*, sd_bus_error* error) {
    return guarded(error, [&]() -> int {
        double wanted = 0;
        if (const int r = sd_bus_message_read(value, "d", &wanted); r < 0) {
            return r;
        }
        const AtspiBridge::Node node = bridge().resolve(path);
        auto* control = dynamic_cast<TevStatic*>(node.window);
        if (control == nullptr || !std::isfinite(wanted)) {
            return sd_bus_error_set(error, SD_BUS_ERROR_INVALID_ARGS,
                                    "not a value of this control");
        }
        const double limited = std::clamp(std::round(wanted), -2147483648.0, 2147483647.0);
        if (!control->setAccessibleValue(static_cast<int>(limited))) {
            return sd_bus_error_set(error, SD_BUS_ERROR_FAILED, "the control takes no value now");
        }
        return 1;
    });
}

int methodGetChildAtIndex(sd_bus_message* call, void*, sd_bus_error* error) {
    std::int32_t index = 0;
    if (const int r = sd_bus_message_read(call, "i", &index); r < 0) {
        return r;
    }
    return reply(call, error, [&](sd_bus_message* m, Window* w) -> int {
        const std::vector<Window*> children = bridge().exposedChildren(w);
        if (index < 0 || static_cast<std::size_t>(index) >= children.size()) {
            return sd_bus_message_append(m, "(so)", bridge().uniqueName_.c_str(), kNullPath);
        }
        return bridge().appendReference(m, children[static_cast<std::size_t>(index)]);
    });
}

int methodGetChildren(sd_bus_message* call, void*, sd_bus_error* error) {
    return reply(call, error, [&](sd_bus_message* m, Window* w) -> int {
        int r = sd_bus_message_open_container(m, 'a', "(so)");
        for (const Window* child : bridge().exposedChildren(w)) {
            if (r >= 0) {
                r = bridge().appendReference(m, child);
            }
        }
        return r < 0 ? r : sd_bus_message_close_container(m);
    });
}

int methodGetIndexInParent(sd_bus_message* call, void*, sd_bus_error* error) {
    return reply(call, error, [&](sd_bus_message* m, Window* w) -> int {
        return sd_bus_message_append(m, "i", w != nullptr ? bridge().indexInParent(*w) : -1);
    });
}

int methodGetRelationSet(sd_bus_message* call, void*, sd_bus_error* error) {
    return reply(call, error, [&](sd_bus_message* m, Window*) -> int {
        return sd_bus_message_append(m, "a(ua(so))", 0);
    });
}

int methodGetRole(sd_bus_message* call, void*, sd_bus_error* error) {
    return reply(call, error, [&](sd_bus_message* m, Window* w) -> int {
        return sd_bus_message_append(m, "u", bridge().roleOf(w));
    });
}

int methodGetRoleName(sd_bus_message* call, void*, sd_bus_error* error) {
    return reply(call, error, [&](sd_bus_message* m, Window* w) -> int {
        return sd_bus_message_append(m, "s", roleName(bridge().roleOf(w)));
    });
}

int methodGetState(sd_bus_message* call, void*, sd_bus_error* error) {
    return reply(call, error,
                 [&](sd_bus_message* m, Window* w) -> int { return bridge().appendStates(m, w); });
}

int methodGetAttributes(sd_bus_message* call, void*, sd_bus_error* error) {
    return reply(call, error, [&](sd_bus_message* m, Window*) -> int {
        return sd_bus_message_append(m, "a{ss}", 1, "toolkit", "tevslider");
    });
}

int methodGetApplication(sd_bus_message* call, void*, sd_bus_error* error) {
    return reply(call, error, [&](sd_bus_message* m, Window*) -> int {
        return bridge().appendReference(m, nullptr);
    });
}

int methodGetInterfaces(sd_bus_message* call, void*, sd_bus_error* error) {
    return reply(call, error, [&](sd_bus_message* m, Window* w) -> int {
        return bridge().appendInterfaces(m, w);
    });
}

int methodGetLocale(sd_bus_message* call, void*, sd_bus_error* error) {
    std::uint32_t category = 0;
    if (const int r = sd_bus_message_read(call, "u", &category); r < 0) {
        return r;
    }
    return reply(call, error, [&](sd_bus_message* m, Window*) -> int {
        return sd_bus_message_append(m, "s", "");
    });
}

int methodContains(sd_bus_message* call, void*, sd_bus_error* error) {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t coords = 0;
    if (const int r = sd_bus_message_read(call, "iiu", &x, &y, &coords); r < 0) {
        return r;
    }
    return reply(call, error, [&](sd_bus_message* m, Window* w) -> int {
        const DeviceRect area = bridge().extentsOf(*w, coords);
        const bool inside =
            x >= area.x && y >= area.y && x < area.x + area.width && y < area.y + area.height;
        return sd_bus_message_append(m, "b", inside ? 1 : 0);
    });
}

int methodGetAccessibleAtPoint(sd_bus_message* call, void*, sd_bus_error* error) {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t coords = 0;
    if (const int r = sd_bus_message_read(call, "iiu", &x, &y, &coords); r < 0) {
        return r;
    }
    return reply(call, error, [&](sd_bus_message* m, Window* w) -> int {
        Window* found = bridge().windowAt(*w, x, y, coords);
        if (found == nullptr) {
            return sd_bus_message_append(m, "(so)", "", kNullPath);
        }
        return bridge().appendReference(m, found);
    });
}

int methodGetExtents(sd_bus_message* call, void*, sd_bus_error* error) {
    std::uint32_t coords = 0;
    if (const int r = sd_bus_message_read(call, "u", &coords); r < 0) {
        return r;
    }
    return reply(call, error, [&](sd_bus_message* m, Window* w) -> int {
        const DeviceRect area = bridge().extentsOf(*w, coords);
        return sd_bus_message_append(m, "(iiii)", area.x, area.y, area.width, area.height);
    });
}

int methodGetPosition(sd_bus_message* call, void*, sd_bus_error* error) {
    std::uint32_t coords = 0;
    if (const int r = sd_bus_message_read(call, "u", &coords); r < 0) {
        return r;
    }
    return reply(call, error, [&](sd_bus_message* m, Window* w) -> int {
        const DeviceRect area = bridge().extentsOf(*w, coords);
        return sd_bus_message_append(m, "ii", area.x, area.y);
    });
}

int methodGetSize(sd_bus_message* call, void*, sd_bus_error* error) {
    return reply(call, error, [&](sd_bus_message* m, Window* w) -> int {
        const DeviceRect area = bridge().extentsOf(*w, kCoordsWindow);
        return sd_bus_message_append(m, "ii", area.width, area.height);
    });
}

int methodGetLayer(sd_bus_message* call, void*, sd_bus_error* error) {
    return reply(call, error, [&](sd_bus_message* m, Window* w) -> int {
        return sd_bus_message_append(m, "u", w == &bridge().frame() ? kLayerWindow : kLayerWidget);
    });
}

int methodGetMDIZOrder(sd_bus_message* call, void*, sd_bus_error* error) {
    return reply(call, error, [&](sd_bus_message* m, Window*) -> int {
        return sd_bus_message_append(m, "n", static_cast<std::int16_t>(-1));
    });
}

int methodGetAlpha(sd_bus_message* call, void*, sd_bus_error* error) {
    return reply(call, error, [&](sd_bus_message* m, Window*) -> int {
        return sd_bus_message_append(m, "d", 1.0);
    });
}

int methodGrabFocus(sd_bus_message* call, void*, sd_bus_error* error) {
    return reply(call, error, [&](sd_bus_message* m, Window* w) -> int {
        const bool focused = bridge().application_.giveFocus(*w);
        return sd_bus_message_append(m, "b", focused ? 1 : 0);
    });
}

int methodGetItems(sd_bus_message* call, void*, sd_bus_error* error) {
    return guarded(error, [&]() -> int {
        sd_bus_message* raw = nullptr;
        int r = sd_bus_message_new_method_return(call, &raw);
        if (r < 0) {
            return r;
        }
        const MessagePointer answer(raw);
        std::vector<const Window*> nodes;
        bridge().appendSubtree(nodes, nullptr);
        r = sd_bus_message_open_container(answer.get(), 'a', "((so)(so)(so)iiassusau)");
        for (const Window* node : nodes) {
            if (r >= 0) {
                r = bridge().appendCacheItem(answer.get(), node);
            }
        }
        if (r >= 0) {
            r = sd_bus_message_close_container(answer.get());
        }
        return r < 0 ? r : sd_bus_send(nullptr, answer.get(), nullptr);
    });
}

int onListenerRegistered(sd_bus_message* signal, void*, sd_bus_error*) {
    const char* bus = nullptr;
    const char* event = nullptr;
    if (servedBridge != nullptr && sd_bus_message_read(signal, "ss", &bus, &event) >= 0) {
        servedBridge->listenerRegistered(bus, event);
    }
    return 0;
}

int onListenerDeregistered(sd_bus_message* signal, void*, sd_bus_error*) {
    const char* bus = nullptr;
    const char* event = nullptr;
    if (servedBridge != nullptr && sd_bus_message_read(signal, "ss", &bus, &event) >= 0) {
        servedBridge->listenerDeregistered(bus, event);
    }
    return 0;
}

constexpr std::uint64_t kMethodFlags = SD_BUS_VTABLE_UNPRIVILEGED;

const sd_bus_vtable kAccessibleTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("Name", "s", getName, 0, 0),
    SD_BUS_PROPERTY("Description", "s", getDescription, 0, 0),
    SD_BUS_PROPERTY("Parent", "(so)", getParent, 0, 0),
    SD_BUS_PROPERTY("ChildCount", "i", getChildCount, 0, 0),
    SD_BUS_PROPERTY("Locale", "s", getEmpty, 0, 0),
    SD_BUS_PROPERTY("AccessibleId", "s", getEmpty, 0, 0),
    SD_BUS_METHOD("GetChildAtIndex", "i", "(so)", methodGetChildAtIndex, kMethodFlags),
    SD_BUS_METHOD("GetChildren", "", "a(so)", methodGetChildren, kMethodFlags),
    SD_BUS_METHOD("GetIndexInParent", "", "i", methodGetIndexInParent, kMethodFlags),
    SD_BUS_METHOD("GetRelationSet", "", "a(ua(so))", methodGetRelationSet, kMethodFlags),
    SD_BUS_METHOD("GetRole", "", "u", methodGetRole, kMethodFlags),
    SD_BUS_METHOD("GetRoleName", "", "s", methodGetRoleName, kMethodFlags),
    SD_BUS_METHOD("GetLocalizedRoleName", "", "s", methodGetRoleName, kMethodFlags),
    SD_BUS_METHOD("GetState", "", "au", methodGetState, kMethodFlags),
    SD_BUS_METHOD("GetAttributes", "", "a{ss}", methodGetAttributes, kMethodFlags),
    SD_BUS_METHOD("GetApplication", "", "(so)", methodGetApplication, kMethodFlags),
    SD_BUS_METHOD("GetInterfaces", "", "as", methodGetInterfaces, kMethodFlags),
    SD_BUS_VTABLE_END};

const sd_bus_vtable kApplicationTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("ToolkitName", "s", getToolkitName, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Version", "s", getVersion, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("AtspiVersion", "s", getAtspiVersion, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_WRITABLE_PROPERTY("Id", "i", getApplicationId, setApplicationId, 0, 0),
    SD_BUS_METHOD("GetLocale", "u", "s", methodGetLocale, kMethodFlags),
    SD_BUS_VTABLE_END};

const sd_bus_vtable kComponentTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Contains", "iiu", "b", methodContains, kMethodFlags),
    SD_BUS_METHOD("GetAccessibleAtPoint", "iiu", "(so)", methodGetAccessibleAtPoint, kMethodFlags),
    SD_BUS_METHOD("GetExtents", "u", "(iiii)", methodGetExtents, kMethodFlags),
    SD_BUS_METHOD("GetPosition", "u", "ii", methodGetPosition, kMethodFlags),
    SD_BUS_METHOD("GetSize", "", "ii", methodGetSize, kMethodFlags),
    SD_BUS_METHOD("GetLayer", "", "u", methodGetLayer, kMethodFlags),
    SD_BUS_METHOD("GetMDIZOrder", "", "n", methodGetMDIZOrder, kMethodFlags),
    SD_BUS_METHOD("GrabFocus", "", "b", methodGrabFocus, kMethodFlags),
    SD_BUS_METHOD("GetAlpha", "", "d", methodGetAlpha, kMethodFlags),
    SD_BUS_VTABLE_END};

const sd_bus_vtable kValueTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("MinimumValue", "d", getMinimumValue, 0, 0),
    SD_BUS_PROPERTY("MaximumValue", "d", getMaximumValue, 0, 0),
    SD_BUS_PROPERTY("MinimumIncrement", "d", getMinimumIncrement, 0, 0),
    SD_BUS_WRITABLE_PROPERTY("CurrentValue", "d", getCurrentValue, setCurrentValue, 0, 0),
    SD_BUS_PROPERTY("Text", "s", getValueText, 0, 0),
    SD_BUS_VTABLE_END};

const sd_bus_vtable kCacheTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("GetItems", "", "a((so)(so)(so)iiassusau)", methodGetItems, kMethodFlags),
    SD_BUS_VTABLE_END};

void check(int result, const char* what) {
    if (result < 0) {
        throw BusFailure{std::string(what) + ": " + std::strerror(-result)};
    }
}

// ---------------------------------------------------------------------------------------------
// Start-up and events

void AtspiBridge::start(const BusDeadline& deadline) {
    sd_bus* bus = bus_.get();
    check(sd_bus_add_fallback_vtable(bus, nullptr, kObjectPrefix, kAccessible, kAccessibleTable,
                                     findAccessible, this),
          "cannot publish the tree");
    check(sd_bus_add_fallback_vtable(bus, nullptr, kObjectPrefix, kApplication, kApplicationTable,
                                     findApplication, this),
          "cannot publish the tree");
    check(sd_bus_add_fallback_vtable(bus, nullptr, kObjectPrefix, kComponent, kComponentTable,
                                     findComponent, this),
          "cannot publish the tree");
    check(sd_bus_add_fallback_vtable(bus, nullptr, kObjectPrefix, kValue, kValueTable, findValue,
                                     this),
          "cannot publish the tree");
    check(sd_bus_add_object_vtable(bus, nullptr, kCachePath, "org.a11y.atspi.Cache", kCacheTable,
                                   this),
          "cannot publish the tree");
    // Which events screen readers listen for: the registry's list, kept up to date by its
    // signals, which are subscribed to first so that no change is missed in between.
    check(sd_bus_match_signal_async(bus, nullptr, nullptr, kRegistryPath, kRegistryName,
                                    "EventListenerRegistered", onListenerRegistered, nullptr, this),
          "cannot follow the registry");
    check(sd_bus_match_signal_async(bus, nullptr, nullptr, kRegistryPath, kRegistryName,
                                    "EventListenerDeregistered", onListenerDeregistered, nullptr,
                                    this),
          "cannot follow the registry");
    MessagePointer events =
        callBounded(bus, kRegistryName, kRegistryPath, kRegistryName, "GetRegisteredEvents",
                    deadline, [](sd_bus_message*) { return 0; });
    check(sd_bus_message_enter_container(events.get(), 'a', "(ss)"), "GetRegisteredEvents");
    const char* listenerBus = nullptr;
    const char* listenerEvent = nullptr;
    while (sd_bus_message_read(events.get(), "(ss)", &listenerBus, &listenerEvent) > 0) {
        listeners_.emplace_back(listenerBus, listenerEvent);
    }
    updateListening();

    const char* unique = nullptr;
    check(sd_bus_get_unique_name(bus, &unique), "the accessibility bus gave no name");
    uniqueName_ = unique;
    // The registry lists the application on the desktop and answers the desktop, which is
    // the application's parent.
    MessagePointer desktop =
        callBounded(bus, kRegistryName, kRootPath, "org.a11y.atspi.Socket", "Embed", deadline,
                    [this](sd_bus_message* call) {
                        return sd_bus_message_append(call, "(so)", uniqueName_.c_str(), kRootPath);
                    });
    const char* desktopName = nullptr;
    const char* desktopPath = nullptr;
    check(sd_bus_message_read(desktop.get(), "(so)", &desktopName, &desktopPath), "Embed");
    desktopName_ = desktopName;
    desktopPath_ = desktopPath;
}

void AtspiBridge::listenerDeregistered(const std::string& bus, const std::string& event) {
    const auto at = std::find(listeners_.begin(), listeners_.end(), std::make_pair(bus, event));
    if (at != listeners_.end()) {
        listeners_.erase(at);
    }
    updateListening();
}

void AtspiBridge::updateListening() {
    for (std::size_t i = 0; i < kEventNames.size(); ++i) {
        listening_[i] = std::any_of(listeners_.begin(), listeners_.end(), [&](const auto& entry) {
            return listenerHears(entry.second, kEventNames[i]);
        });
    }
}

void AtspiBridge::dispatch() {
    while (bus_) {
        const int r = sd_bus_process(bus_.get(), nullptr);
        if (r < 0) {
            drop(std::string("the connection failed: ") + std::strerror(-r));
            return;
        }
        if (r == 0) {
            return;
        }
    }
}

void AtspiBridge::drop(const std::string& reason) {
    std::fprintf(stderr,
                 "%s: accessibility bus dropped (%s); screen readers no longer see the "
                 "window\n",
                 programName_.c_str(), reason.c_str());
    bus_.reset();
}

template <typename AppendValue>
void AtspiBridge::emit(const std::string& path, const char* interface, const char* member,
                       const char* detail, std::int32_t detail1, std::int32_t detail2,
                       AppendValue appendValue) {
    sd_bus_message* raw = nullptr;
    if (sd_bus_message_new_signal(bus_.get(), &raw, path.c_str(), interface, member) < 0) {
        return;
    }
    const MessagePointer signal(raw);
    if (sd_bus_message_append(signal.get(), "sii", detail, detail1, detail2) < 0 ||
        appendValue(signal.get()) < 0 || sd_bus_message_append(signal.get(), "a{sv}", 0) < 0) {
        return;
    }
    if (const int r = sd_bus_send(bus_.get(), signal.get(), nullptr); r < 0) {
        drop(std::string("cannot send an event: ") + std::strerror(-r));
    }
}

void AtspiBridge::stateChanged(const std::string& path, const char* state, bool on) {
    emit(path, kEventObject, "StateChanged", state, on ? 1 : 0, 0,
         [](sd_bus_message* m) { return sd_bus_message_append(m, "v", "i", 0); });
}

void AtspiBridge::focusChanged(Window* previous, Window* current) {
    if (previous != nullptr && hears(Event::FocusedState)) {
        stateChanged(pathOf(previous), "focused", false);
    }
    if (current == nullptr) {
        return;
    }
    if (hears(Event::FocusedState)) {
        stateChanged(pathOf(current), "focused", true);
    }
    if (hears(Event::Focus)) {
        emit(pathOf(current), "org.a11y.atspi.Event.Focus", "Focus", "", 0, 0,
             [](sd_bus_message* m) { return sd_bus_message_append(m, "v", "i", 0); });
    }
}

void AtspiBridge::valueChanged(Window& control) {
    const bool property = hears(Event::ValueProperty);
    const bool changed = hears(Event::ValueChanged);
    if (!property && !changed) {
        return;
    }
    const std::optional<AccessibleRange> range = rangeOf(&control);
    if (!range) {
        return;
    }
    const double current = range->current;
    const std::string path = pathOf(&control);
    if (property) {
        emit(path, kEventObject, "PropertyChange", "accessible-value", 0, 0,
             [current](sd_bus_message* m) { return sd_bus_message_append(m, "v", "d", current); });
    }
    if (changed) {
        emit(path, kEventObject, "ValueChanged", "", 0, 0,
             [current](sd_bus_message* m) { return sd_bus_message_append(m, "v", "d", current); });
    }
}

void AtspiBridge::childrenChanged(Window& parent, Window& child, bool added) {
    if (!hears(added ? Event::ChildAdded : Event::ChildRemoved)) {
        return;
    }
    // Only children that screen readers see: not the knob of a slider.
    if (const auto* control = dynamic_cast<const TevStatic*>(&parent);
        control != nullptr && !control->exposesChildren()) {
        return;
    }
    const std::string childPath = pathOf(&child);
    const int index = added ? indexInParent(child) : -1;
    emit(pathOf(&parent), kEventObject, "ChildrenChanged", added ? "add" : "remove", index, 0,
         [this, &childPath](sd_bus_message* m) {
             return sd_bus_message_append(m, "v", "(so)", uniqueName_.c_str(), childPath.c_str());
         });
}

void AtspiBridge::forget(const Window& window) {
    if (const auto found = ids_.find(&window); found != ids_.end()) {
        windows_.erase(found->second);
        ids_.erase(found);
    }
}

void AtspiBridge::activeChanged(bool active) {
    if (active == active_) {
        return;
    }
    active_ = active;
    const std::string path = pathOf(&frame());
    if (hears(Event::ActiveState)) {
        stateChanged(path, "active", active);
    }
    if (hears(active ? Event::WindowActivated : Event::WindowDeactivated)) {
        emit(path, "org.a11y.atspi.Event.Window", active ? "Activate" : "Deactivate", "", 0, 0,
             [](sd_bus_message* m) { return sd_bus_message_append(m, "v", "i", 0); });
    }
}

}  // namespace

std::unique_ptr<AccessibilityBridge> connectAtspiBridge(Application& application,
                                                        const std::string& programName,
                                                        const std::string& sessionAddress,
                                                        int budgetMilliseconds) {
    const BusDeadline deadline{std::chrono::milliseconds(budgetMilliseconds)};
    std::string address;
    {
        // The session bus says where the accessibility bus is, when the desktop runs one; it
        // is asked not to start one.
        const BusPointer session = connectBus(sessionAddress, deadline);
        try {
            MessagePointer answer =
                callBounded(session.get(), "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                            "GetAddress", deadline, [](sd_bus_message*) { return 0; });
            const char* text = nullptr;
            check(sd_bus_message_read(answer.get(), "s", &text), "GetAddress");
            address = text;
        } catch (const BusFailure& failure) {
            if (failure.absent) {
                return nullptr;
            }
            throw;
        }
    }
    auto bridge =
        std::make_unique<AtspiBridge>(application, programName, connectBus(address, deadline));
    bridge->start(deadline);
    return bridge;
}

}  // namespace tev
