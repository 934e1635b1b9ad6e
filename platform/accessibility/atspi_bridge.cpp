#include "atspi_bridge.hpp"

#include <poll.h>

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

void AtspiBridge::start(const BusDeadline& deadline) {
    sd_bus* bus = bus_.get();
    publishInterfaces(bus, *this);
    // Which events screen readers listen for: the registry's list, kept up to date by its
    // signals, which are subscribed to first so that no change is missed in between.
    followRegistry(bus, *this);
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
    bridge->start(deadline);
    return bridge;
}

}  // namespace tev
