#pragma once

#include <systemd/sd-bus.h>

#include <chrono>
#include <memory>
#include <string>

namespace tev {

// Closes and releases a connection. Messages still queued on a running connection get a short
// while to leave; a bus that takes none of them, or a connection that never became ready (a bus
// that hangs in the middle of the greeting), does not hold the program up.
void closeBus(sd_bus* bus);

// A D-Bus connection of sd-bus, closed and released when it goes.
struct BusCloser {
    void operator()(sd_bus* bus) const { closeBus(bus); }
};
using BusPointer = std::unique_ptr<sd_bus, BusCloser>;

struct MessageReleaser {
    void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
using MessagePointer = std::unique_ptr<sd_bus_message, MessageReleaser>;

// Why a bus could not be used: `timedOut` when it did not answer in time, `absent` when the
// name asked for has no owner; the message says what failed.
struct BusFailure {
    std::string message;
    bool timedOut = false;
    bool absent = false;
};

// The moment by which start-up must be done with the buses, so that a bus that hangs delays
// the first frame by a bounded time only.
class BusDeadline {
  public:
    explicit BusDeadline(std::chrono::milliseconds budget)
        : end_(std::chrono::steady_clock::now() + budget) {}
    // Microseconds left, at least 1 (sd-bus reads 0 as "its default").
    std::uint64_t remainingMicroseconds() const;
    bool passed() const { return std::chrono::steady_clock::now() >= end_; }

  private:
    std::chrono::steady_clock::time_point end_;
};

// Connects as a client to the bus at `address` and waits, until the deadline at most, until the
// connection is authenticated and has its unique name. Never launches a bus. Raises BusFailure.
BusPointer connectBus(const std::string& address, const BusDeadline& deadline);

// Calls a method and waits for the reply until the deadline at most; no service is started for
// it (a name with no owner fails at once). Arguments are appended by `append`. Raises
// BusFailure.
template <typename Append>
MessagePointer callBounded(sd_bus* bus, const char* destination, const char* path,
                           const char* interface, const char* member, const BusDeadline& deadline,
                           Append append);

MessagePointer newMethodCall(sd_bus* bus, const char* destination, const char* path,
                             const char* interface, const char* member);
MessagePointer sendBounded(sd_bus* bus, sd_bus_message* call, const char* what,
                           const BusDeadline& deadline);

template <typename Append>
MessagePointer callBounded(sd_bus* bus, const char* destination, const char* path,
                           const char* interface, const char* member, const BusDeadline& deadline,
                           Append append) {
    MessagePointer call = newMethodCall(bus, destination, path, interface, member);
    if (append(call.get()) < 0) {
        throw BusFailure{std::string(member) + ": cannot build the call"};
    }
    return sendBounded(bus, call.get(), member, deadline);
}

}  // namespace tev
