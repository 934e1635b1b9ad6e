#include "atspi_bridge.hpp"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>

#include "atspi_served_bridge.hpp"

namespace tev {

namespace atspi {

namespace {

AtspiBridge* servedBridge = nullptr;

}  // namespace

void check(int result, const char* what) {
    if (result < 0) {
        throw BusFailure{std::string(what) + ": " + std::strerror(-result)};
    }
}

AtspiBridge::AtspiBridge(Application& application, std::string programName, BusPointer bus)
    : application_(application), programName_(std::move(programName)), bus_(std::move(bus)) {
    servedBridge = this;
}

AtspiBridge::~AtspiBridge() {
    // Closed while the bridge still answers what arrives as the last events leave.
    bus_.reset();
    if (servedBridge == this) {
        servedBridge = nullptr;
    }
}

AtspiBridge* AtspiBridge::served() {
    return servedBridge;
}

void AtspiBridge::start() {
    sd_bus* bus = bus_.get();
    publishInterfaces(bus, *this);
    // Which events screen readers listen for: the registry's list, kept up to date by its
    // signals, which are subscribed to first so that no change is missed in between.
    followRegistry(bus, *this);
    const char* unique = nullptr;
    check(sd_bus_get_unique_name(bus, &unique), "the accessibility bus gave no name");
    uniqueName_ = unique;
    askRegistry(
        newMethodCall(bus, kRegistryName, kRegistryPath, kRegistryName, "GetRegisteredEvents"),
        &AtspiBridge::registeredEventsArrived);
    // The registry lists the application on the desktop and answers the desktop, which is
    // the application's parent.
    MessagePointer embed =
        newMethodCall(bus, kRegistryName, kRootPath, "org.a11y.atspi.Socket", "Embed");
    check(sd_bus_message_append(embed.get(), "(so)", uniqueName_.c_str(), kRootPath), "Embed");
    askRegistry(embed, &AtspiBridge::embedded);
}

void AtspiBridge::askRegistry(const MessagePointer& call, sd_bus_message_handler_t answered) {
    const auto patience =
        std::chrono::duration_cast<std::chrono::microseconds>(kRegistryPatience).count();
    check(sd_bus_call_async(bus_.get(), nullptr, call.get(), answered, this,
                            static_cast<std::uint64_t>(patience)),
          "the registry could not be asked");
}

namespace {

// The reason an answer is an error, or "" when it is a reply.
std::string errorOf(sd_bus_message* reply, const char* member) {
    const sd_bus_error* error = sd_bus_message_get_error(reply);
    if (error == nullptr) {
        return {};
    }
    return std::string(member) + ": " +
           (error->message != nullptr ? error->message
                                      : (error->name != nullptr ? error->name : "failed"));
}

}  // namespace

int AtspiBridge::registeredEventsArrived(sd_bus_message* reply, void* userdata, sd_bus_error*) {
    auto& bridge = *static_cast<AtspiBridge*>(userdata);
    if (std::string error = errorOf(reply, "GetRegisteredEvents"); !error.empty()) {
        bridge.pendingDrop_ = std::move(error);
        return 0;
    }
    if (sd_bus_message_enter_container(reply, 'a', "(ss)") < 0) {
        bridge.pendingDrop_ = "GetRegisteredEvents: an answer of another form";
        return 0;
    }
    const char* listenerBus = nullptr;
    const char* listenerEvent = nullptr;
    while (sd_bus_message_read(reply, "(ss)", &listenerBus, &listenerEvent) > 0) {
        // A listener whose registration signal came before this answer is listed once.
        const auto entry = std::make_pair(std::string(listenerBus), std::string(listenerEvent));
        if (std::find(bridge.listeners_.begin(), bridge.listeners_.end(), entry) ==
            bridge.listeners_.end()) {
            bridge.listeners_.push_back(entry);
        }
    }
    bridge.updateListening();
    return 0;
}

int AtspiBridge::embedded(sd_bus_message* reply, void* userdata, sd_bus_error*) {
    auto& bridge = *static_cast<AtspiBridge*>(userdata);
    if (std::string error = errorOf(reply, "Embed"); !error.empty()) {
        bridge.pendingDrop_ = std::move(error);
        return 0;
    }
    const char* desktopName = nullptr;
    const char* desktopPath = nullptr;
    if (sd_bus_message_read(reply, "(so)", &desktopName, &desktopPath) < 0) {
        bridge.pendingDrop_ = "Embed: an answer of another form";
        return 0;
    }
    bridge.desktopName_ = desktopName;
    bridge.desktopPath_ = desktopPath;
    return 0;
}

bool AtspiBridge::hasWork() const {
    sd_bus* bus = bus_.get();
    std::uint64_t queued = 0;
    if ((sd_bus_get_n_queued_read(bus, &queued) >= 0 && queued > 0) ||
        (sd_bus_get_n_queued_write(bus, &queued) >= 0 && queued > 0)) {
        return true;
    }
    // A reply that is late: sd-bus reports its time-out when it processes.
    std::uint64_t due = 0;
    if (sd_bus_get_timeout(bus, &due) > 0 && due != std::numeric_limits<std::uint64_t>::max()) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const auto nowMicroseconds = static_cast<std::uint64_t>(now.tv_sec) * 1000000U +
                                     static_cast<std::uint64_t>(now.tv_nsec) / 1000U;
        if (due <= nowMicroseconds) {
            return true;
        }
    }
    // Otherwise only what the socket holds; a failed socket is reported by sd-bus itself.
    pollfd socket{sd_bus_get_fd(bus), POLLIN, 0};
    return ::poll(&socket, 1, 0) != 0;
}

void AtspiBridge::dispatch() {
    // Most turns of the event loop bring nothing for the bus (a drag turns it once a pointer
    // motion); a look at the socket costs less than sd-bus's full processing.
    if (!bus_ || !hasWork()) {
        return;
    }
    while (bus_) {
        const int r = sd_bus_process(bus_.get(), nullptr);
        if (r < 0) {
            drop(std::string("the connection failed: ") + std::strerror(-r));
            return;
        }
        if (!pendingDrop_.empty()) {
            drop(pendingDrop_);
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
    // Nothing more is sent on a bus that failed: closed at once.
    sd_bus_close(bus_.get());
    bus_.reset();
}

}  // namespace atspi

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
            atspi::check(sd_bus_message_read(answer.get(), "s", &text), "GetAddress");
            address = text;
        } catch (const BusFailure& failure) {
            if (failure.absent) {
                return nullptr;
            }
            throw;
        }
    }
    auto bridge = std::make_unique<atspi::AtspiBridge>(application, programName,
                                                       connectBus(address, deadline));
    bridge->start();
    return bridge;
}

}  // namespace tev
