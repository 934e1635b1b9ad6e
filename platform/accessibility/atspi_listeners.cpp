/*
 * Tracks which events screen readers have asked the registry for, so the bridge can skip signals
 * nobody hears. followRegistry subscribes to the registry's two listener signals. Their handlers
 * reach the bridge through served() and add or remove one (bus, event) pair in listeners_. After
 * each change, updateListening recomputes one flag per entry of kEventNames by prefix-matching
 * every listener's event name against it.
 */
#include <algorithm>
#include <cctype>
#include <string_view>

#include "atspi_served_bridge.hpp"

// Which events screen readers listen for: the registry's list of listeners, kept up to date by
// its signals, so that the bridge sends only what someone hears.

namespace tev::atspi {

namespace {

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
            // Underscores are dropped as well as dashes, so "state-changed" and "State_Changed"
            // both become "statechanged".
            part.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        }
    }
    finish();
    return parts;
}

bool listenerHears(std::string_view listened, std::string_view event) {
    const std::vector<std::string> wanted = eventParts(listened);
    const std::vector<std::string> sent = eventParts(event);
    // A listener hears an event when its parts are a leading run of the event's parts. A listener
    // name with no parts at all (empty or only colons) therefore matches every event.
    return wanted.size() <= sent.size() && std::equal(wanted.begin(), wanted.end(), sent.begin());
}

int onListenerRegistered(sd_bus_message* signal, void*, sd_bus_error*) {
    const char* bus = nullptr;
    const char* event = nullptr;
    // A signal that cannot be read as two strings, or that arrives with no served bridge, changes
    // nothing. Both handlers return 0 either way.
    if (AtspiBridge::served() != nullptr && sd_bus_message_read(signal, "ss", &bus, &event) >= 0) {
        AtspiBridge::served()->listenerRegistered(bus, event);
    }
    return 0;
}

int onListenerDeregistered(sd_bus_message* signal, void*, sd_bus_error*) {
    const char* bus = nullptr;
    const char* event = nullptr;
    if (AtspiBridge::served() != nullptr && sd_bus_message_read(signal, "ss", &bus, &event) >= 0) {
        AtspiBridge::served()->listenerDeregistered(bus, event);
    }
    return 0;
}

}  // namespace

void followRegistry(sd_bus* bus, AtspiBridge& bridge) {
    // Matches on the registry's path and interface from any sender. The null slot leaves each
    // match floating, tied to the bus for its lifetime. A failed call raises through check.
    check(sd_bus_match_signal_async(bus, nullptr, nullptr, kRegistryPath, kRegistryName,
                                    "EventListenerRegistered", onListenerRegistered, nullptr,
                                    &bridge),
          "cannot follow the registry");
    check(sd_bus_match_signal_async(bus, nullptr, nullptr, kRegistryPath, kRegistryName,
                                    "EventListenerDeregistered", onListenerDeregistered, nullptr,
                                    &bridge),
          "cannot follow the registry");
}

void AtspiBridge::listenerRegistered(std::string bus, std::string event) {
    listeners_.emplace_back(std::move(bus), std::move(event));
    updateListening();
}

void AtspiBridge::listenerDeregistered(const std::string& bus, const std::string& event) {
    // Only the first equal pair is removed, so a listener registered twice stays heard until it is
    // deregistered twice. An unknown pair changes nothing but still triggers a recompute.
    const auto at = std::find(listeners_.begin(), listeners_.end(), std::make_pair(bus, event));
    if (at != listeners_.end()) {
        listeners_.erase(at);
    }
    updateListening();
}

void AtspiBridge::updateListening() {
    for (std::size_t i = 0; i < kEventNames.size(); ++i) {
        // Each flag is rebuilt from the whole list, so the flags stay exact however registrations
        // and deregistrations interleave.
        listening_[i] = std::any_of(listeners_.begin(), listeners_.end(), [&](const auto& entry) {
            return listenerHears(entry.second, kEventNames[i]);
        });
    }
}

}  // namespace tev::atspi
