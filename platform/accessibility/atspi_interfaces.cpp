/*
 * Answers AT-SPI calls on the bridge's tree through sd-bus vtables that publishInterfaces
 * registers. Four of them are fallback vtables under kObjectPrefix. For each of these, a find
 * callback resolves the path to a Node and decides whether that object carries the interface. The
 * Cache sits at one fixed path. A Node with a null window is the object that carries Application,
 * and a reference to nullptr points to it. All callbacks run inside guarded, which turns C++
 * exceptions into D-Bus errors. Method callbacks read their arguments first, then reply resolves
 * the node, builds the return, has a lambda fill it and sends it.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <vector>

#include "atspi_served_bridge.hpp"
#include "tev/tev_static.hpp"
#include "tev/version.hpp"
#include "tev/window.hpp"

// The protocol's interfaces of the tree's objects (Accessible, Application, Component, Value
// and the Cache), answered from the tree.

namespace tev::atspi {

namespace {

// Callbacks of sd-bus. Each finds the node of its path; none lets an exception pass into
// sd-bus, which is C.

template <typename Work>
int guarded(sd_bus_error* error, Work work) {
    // sd_bus_error_set returns a negative code matching the error name, so the callback still
    // reports failure to sd-bus.
    try {
        return work();
    } catch (const std::exception& e) {
        // The exception text becomes the D-Bus error message.
        return sd_bus_error_set(error, SD_BUS_ERROR_FAILED, e.what());
    } catch (...) {
        return sd_bus_error_set(error, SD_BUS_ERROR_FAILED, "unknown error");
    }
}

AtspiBridge::Node nodeOf(sd_bus_message* message) {
    // Resolves the object path the call was sent to. served() is dereferenced without a check.
    return AtspiBridge::served()->resolve(sd_bus_message_get_path(message));
}

// Answers a method call with a reply that `fill` writes.
template <typename Fill>
int reply(sd_bus_message* call, sd_bus_error* error, Fill fill) {
    return guarded(error, [&]() -> int {
        const AtspiBridge::Node node = nodeOf(call);
        // A path that no longer resolves, for example a window that has gone since the lookup,
        // answers UnknownObject.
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
        // The negative code goes back to sd-bus, and the unsent answer is released.
        if (r < 0) {
            return r;
        }
        // A null bus sends the reply on the bus its message belongs to.
        return sd_bus_send(nullptr, answer.get(), nullptr);
    });
}

// The find callbacks: which objects have which interface. `has` says whether a node that
// exists carries it.
template <typename Has>
int findWhere(const char* path, void* userdata, void** found, Has has) {
    if (AtspiBridge::served() == nullptr) {
        // Returning 0 means no object here, so sd-bus treats the path as unknown for this
        // interface.
        return 0;
    }
    const AtspiBridge::Node node = AtspiBridge::served()->resolve(path);
    if (!node.valid || !has(node)) {
        return 0;
    }
    *found = userdata;
    return 1;
}

int findAccessible(sd_bus*, const char* path, const char*, void* userdata, void** found,
                   sd_bus_error*) {
    // Every node that resolves carries Accessible.
    return findWhere(path, userdata, found, [](const AtspiBridge::Node&) { return true; });
}

int findApplication(sd_bus*, const char* path, const char*, void* userdata, void** found,
                    sd_bus_error*) {
    // Only the node without a window carries Application.
    return findWhere(path, userdata, found,
                     [](const AtspiBridge::Node& node) { return node.window == nullptr; });
}

int findComponent(sd_bus*, const char* path, const char*, void* userdata, void** found,
                  sd_bus_error*) {
    // Only nodes with a window carry Component, so Component methods may dereference w.
    return findWhere(path, userdata, found,
                     [](const AtspiBridge::Node& node) { return node.window != nullptr; });
}

int findValue(sd_bus*, const char* path, const char*, void* userdata, void** found, sd_bus_error*) {
    // Only TevStatic controls that currently report a value carry Value.
    return findWhere(path, userdata, found, [](const AtspiBridge::Node& node) {
        const auto* control = dynamic_cast<const TevStatic*>(node.window);
        return control != nullptr && control->accessibleValue().has_value();
    });
}

// A property getter of a node, writing into `message`.
template <typename Fill>
int property(const char* path, sd_bus_message* message, sd_bus_error* error, Fill fill) {
    return guarded(error, [&]() -> int {
        // Uses the path sd-bus passes in rather than reading it from the message.
        const AtspiBridge::Node node = AtspiBridge::served()->resolve(path);
        if (!node.valid) {
            return sd_bus_error_set(error, SD_BUS_ERROR_UNKNOWN_OBJECT, "no such object");
        }
        return fill(message, node.window);
    });
}

// Expands to a getter whose body sees the message as m and the node's window as w.
#define TEV_PROPERTY(function, body)                                                               \
    int function(sd_bus*, const char* path, const char*, const char*, sd_bus_message* message,     \
                 void*, sd_bus_error* error) {                                                     \
        return property(path, message, error, [&](sd_bus_message* m, Window* w) -> int { body; }); \
    }

AtspiBridge& bridge() {
    // Dereferences served() without a check.
    return *AtspiBridge::served();
}

// Getters that need nothing from the node cast w to void. MinimumIncrement is fixed at 1.0 because
// setCurrentValue rounds to whole numbers. Id answers applicationId_, which setApplicationId
// writes.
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
    // Reads the int straight into applicationId_. A failed read returns its negative code.
    return guarded(
        error, [&]() -> int { return sd_bus_message_read(value, "i", &bridge().applicationId_); });
}

// A value set by a screen reader: moves the control as a key would.
int setCurrentValue(sd_bus*, const char* path, const char*, const char*, sd_bus_message* value,
                    void*, sd_bus_error* error) {
    // Example: 41.6 is rounded to 42 and passed on. 1e12 is clamped to 2147483647. NaN and
    // infinities are refused before rounding, since they have no int value.
    return guarded(error, [&]() -> int {
        double wanted = 0;
        if (const int r = sd_bus_message_read(value, "d", &wanted); r < 0) {
            return r;
        }
        const AtspiBridge::Node node = bridge().resolve(path);
        auto* control = dynamic_cast<TevStatic*>(node.window);
        if (control == nullptr || !std::isfinite(wanted)) {
            // A path that is not a TevStatic control answers InvalidArgs rather than
            // UnknownObject.
            return sd_bus_error_set(error, SD_BUS_ERROR_INVALID_ARGS,
                                    "not a value of this control");
        }
        const double limited = std::clamp(std::round(wanted), -2147483648.0, 2147483647.0);
        if (!control->setAccessibleValue(static_cast<int>(limited))) {
            // A false result from the control becomes a Failed error.
            return sd_bus_error_set(error, SD_BUS_ERROR_FAILED, "the control takes no value now");
        }
        // A non-negative return tells sd-bus the property was set.
        return 1;
    });
}

int methodGetChildAtIndex(sd_bus_message* call, void*, sd_bus_error* error) {
    std::int32_t index = 0;
    // The index is read before reply, so a malformed call fails before any lookup.
    if (const int r = sd_bus_message_read(call, "i", &index); r < 0) {
        return r;
    }
    return reply(call, error, [&](sd_bus_message* m, Window* w) -> int {
        const std::vector<Window*> children = bridge().exposedChildren(w);
        // An index out of range is not an error. Example: with 3 children, index 3 or -1 answers
        // the null reference, which is the unique name with kNullPath.
        if (index < 0 || static_cast<std::size_t>(index) >= children.size()) {
            return sd_bus_message_append(m, "(so)", bridge().uniqueName_.c_str(), kNullPath);
        }
        return bridge().appendReference(m, children[static_cast<std::size_t>(index)]);
    });
}

int methodGetChildren(sd_bus_message* call, void*, sd_bus_error* error) {
    return reply(call, error, [&](sd_bus_message* m, Window* w) -> int {
        // r carries the first failure. Later children are skipped, and the container is closed
        // only when every append succeeded.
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
        // The node without a window has no parent and answers -1.
        return sd_bus_message_append(m, "i", w != nullptr ? bridge().indexInParent(*w) : -1);
    });
}

int methodGetRelationSet(sd_bus_message* call, void*, sd_bus_error* error) {
    return reply(call, error, [&](sd_bus_message* m, Window*) -> int {
        // Always an empty relation set.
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
        // GetLocalizedRoleName uses this same callback, so it answers the same name.
        return sd_bus_message_append(m, "s", roleName(bridge().roleOf(w)));
    });
}

int methodGetState(sd_bus_message* call, void*, sd_bus_error* error) {
    return reply(call, error,
                 [&](sd_bus_message* m, Window* w) -> int { return bridge().appendStates(m, w); });
}

int methodGetAttributes(sd_bus_message* call, void*, sd_bus_error* error) {
    return reply(call, error, [&](sd_bus_message* m, Window*) -> int {
        // One attribute pair: toolkit.
        return sd_bus_message_append(m, "a{ss}", 1, "toolkit", "tevslider");
    });
}

int methodGetApplication(sd_bus_message* call, void*, sd_bus_error* error) {
    return reply(call, error, [&](sd_bus_message* m, Window*) -> int {
        // nullptr stands for the application object, so this refers to the root.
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
    // The category is read only to consume the argument; every category answers an empty locale.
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
        // Half-open test. Example: with area.x 10 and width 20, x from 10 to 29 is inside and 30
        // is not.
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
            // Nothing found answers an empty bus name with kNullPath.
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
        // GetSize has no coordinate argument, so it asks for window coordinates and keeps only
        // width and height.
        const DeviceRect area = bridge().extentsOf(*w, kCoordsWindow);
        return sd_bus_message_append(m, "ii", area.width, area.height);
    });
}

int methodGetLayer(sd_bus_message* call, void*, sd_bus_error* error) {
    return reply(call, error, [&](sd_bus_message* m, Window* w) -> int {
        // The frame is on the window layer; every other node is on the widget layer.
        return sd_bus_message_append(m, "u", w == &bridge().frame() ? kLayerWindow : kLayerWidget);
    });
}

int methodGetMDIZOrder(sd_bus_message* call, void*, sd_bus_error* error) {
    return reply(call, error, [&](sd_bus_message* m, Window*) -> int {
        // Always -1.
        return sd_bus_message_append(m, "n", static_cast<std::int16_t>(-1));
    });
}

int methodGetAlpha(sd_bus_message* call, void*, sd_bus_error* error) {
    return reply(call, error, [&](sd_bus_message* m, Window*) -> int {
        // Every node reports alpha 1.0.
        return sd_bus_message_append(m, "d", 1.0);
    });
}

int methodGrabFocus(sd_bus_message* call, void*, sd_bus_error* error) {
    return reply(call, error, [&](sd_bus_message* m, Window* w) -> int {
        // The reply is true only when the application actually moved focus to this window.
        const bool focused = bridge().application_.giveFocus(*w);
        return sd_bus_message_append(m, "b", focused ? 1 : 0);
    });
}

int methodGetItems(sd_bus_message* call, void*, sd_bus_error* error) {
    // Not built through reply, because the Cache path is not a tree node. The whole tree is
    // collected from the root (nullptr) in the order appendSubtree gives.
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
            // After the first failure the remaining items are skipped. The reply is sent only when
            // every append and the close succeeded.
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

// Lets callers without special privileges invoke every method.
constexpr std::uint64_t kMethodFlags = SD_BUS_VTABLE_UNPRIVILEGED;

// Locale and AccessibleId both answer an empty string through getEmpty.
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

// The toolkit, version and protocol strings are marked const. Id is writable, and setApplicationId
// stores it.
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

// Value properties are answered from rangeOf the node's window. Writing CurrentValue goes through
// setCurrentValue.
const sd_bus_vtable kValueTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("MinimumValue", "d", getMinimumValue, 0, 0),
    SD_BUS_PROPERTY("MaximumValue", "d", getMaximumValue, 0, 0),
    SD_BUS_PROPERTY("MinimumIncrement", "d", getMinimumIncrement, 0, 0),
    SD_BUS_WRITABLE_PROPERTY("CurrentValue", "d", getCurrentValue, setCurrentValue, 0, 0),
    SD_BUS_PROPERTY("Text", "s", getValueText, 0, 0),
    SD_BUS_VTABLE_END};

// One call returns every item of the tree at once.
const sd_bus_vtable kCacheTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("GetItems", "", "a((so)(so)(so)iiassusau)", methodGetItems, kMethodFlags),
    SD_BUS_VTABLE_END};

}  // namespace

void publishInterfaces(sd_bus* bus, AtspiBridge& bridge) {
    // A null slot binds each registration to the bus connection, so the bridge passed as userdata
    // must live as long as the bus. A fallback vtable also covers paths below kObjectPrefix, and
    // its find callback decides which of them exist.
    check(sd_bus_add_fallback_vtable(bus, nullptr, kObjectPrefix, kAccessible, kAccessibleTable,
                                     findAccessible, &bridge),
          "cannot publish the tree");
    check(sd_bus_add_fallback_vtable(bus, nullptr, kObjectPrefix, kApplication, kApplicationTable,
                                     findApplication, &bridge),
          "cannot publish the tree");
    check(sd_bus_add_fallback_vtable(bus, nullptr, kObjectPrefix, kComponent, kComponentTable,
                                     findComponent, &bridge),
          "cannot publish the tree");
    check(sd_bus_add_fallback_vtable(bus, nullptr, kObjectPrefix, kValue, kValueTable, findValue,
                                     &bridge),
          "cannot publish the tree");
    // The Cache uses a plain object vtable at kCachePath, so it has no find callback and no
    // per-path lookup.
    check(sd_bus_add_object_vtable(bus, nullptr, kCachePath, "org.a11y.atspi.Cache", kCacheTable,
                                   &bridge),
          "cannot publish the tree");
}

}  // namespace tev::atspi
