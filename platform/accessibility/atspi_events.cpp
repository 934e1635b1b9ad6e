/*
 * Builds and sends the bridge's event signals on the accessibility bus. Each handler first asks
 * hears() whether the event kinds it could send are wanted and returns early when none are. The
 * signals themselves are built in emit, which gives every signal the same body: a detail string,
 * two integers, a variant value and an empty property dictionary. A signal that cannot be built is
 * dropped quietly. A signal that cannot be sent passes its reason to drop. forget removes a window
 * from both lookup maps.
 */
#include <cstring>

#include "atspi_served_bridge.hpp"
#include "tev/tev_static.hpp"
#include "tev/window.hpp"

// The events the bridge sends: focus, state, value, children and window events, each only
// while a screen reader listens for it.

namespace tev::atspi {

// The body order "sii", then the variant, then "a{sv}" is fixed for every event. appendValue must
// append exactly one variant and return a negative code on failure.
template <typename AppendValue>
void AtspiBridge::emit(const std::string& path, const char* interface, const char* member,
                       const char* detail, std::int32_t detail1, std::int32_t detail2,
                       AppendValue appendValue) {
    sd_bus_message* raw = nullptr;
    // When a signal cannot be built, the event is lost quietly; nothing is reported.
    if (sd_bus_message_new_signal(bus_.get(), &raw, path.c_str(), interface, member) < 0) {
        return;
    }
    const MessagePointer signal(raw);
    if (sd_bus_message_append(signal.get(), "sii", detail, detail1, detail2) < 0 ||
        appendValue(signal.get()) < 0 || sd_bus_message_append(signal.get(), "a{sv}", 0) < 0) {
        // The half-built signal is released unsent by MessagePointer.
        return;
    }
    if (const int r = sd_bus_send(bus_.get(), signal.get(), nullptr); r < 0) {
        // sd-bus returns negative errno values, so -r gives the errno text.
        drop(std::string("cannot send an event: ") + std::strerror(-r));
    }
}

// detail1 is 1 when the state is set and 0 when it is cleared. This does not check hears(); its
// callers do.
void AtspiBridge::stateChanged(const std::string& path, const char* state, bool on) {
    emit(path, kEventObject, "StateChanged", state, on ? 1 : 0, 0,
         [](sd_bus_message* m) { return sd_bus_message_append(m, "v", "i", 0); });
}

// Order matters: the loss is reported on the previous window before the gain on the current one.
// Example with both events heard, A to B: focused 0 on A, focused 1 on B, then Focus on B.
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
    // A control with no range sends nothing, even when someone listens.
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
    // Only an addition carries a position; a removal sends -1.
    const int index = added ? indexInParent(child) : -1;
    emit(pathOf(&parent), kEventObject, "ChildrenChanged", added ? "add" : "remove", index, 0,
         [this, &childPath](sd_bus_message* m) {
             // The value is a reference to the child: this connection's unique name with the
             // child's path.
             return sd_bus_message_append(m, "v", "(so)", uniqueName_.c_str(), childPath.c_str());
         });
}

void AtspiBridge::forget(const Window& window) {
    // ids_ maps a window to the key used in windows_, so both entries go together. An unknown
    // window changes nothing.
    if (const auto found = ids_.find(&window); found != ids_.end()) {
        windows_.erase(found->second);
        ids_.erase(found);
    }
}

void AtspiBridge::activeChanged(bool active) {
    // A repeated value sends nothing. active_ is updated even when nobody listens, so later calls
    // compare against the real state.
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

}  // namespace tev::atspi
