#include "atspi_bus.hpp"

#include <cerrno>
#include <cstring>

namespace tev {

namespace {

std::string describe(int error) {
    return std::strerror(error < 0 ? -error : error);
}

// How long queued messages may take to leave when a connection closes.
constexpr std::chrono::milliseconds kCloseBudget{100};

}  // namespace

void closeBus(sd_bus* bus) {
    if (bus == nullptr) {
        return;
    }
    // sd-bus's own flush waits without a limit: for the greeting of a bus that never answers,
    // or for a peer that reads nothing. This one gives up at the deadline.
    if (sd_bus_is_ready(bus) > 0) {
        const BusDeadline deadline{kCloseBudget};
        std::uint64_t queued = 0;
        while (sd_bus_get_n_queued_write(bus, &queued) >= 0 && queued > 0 && !deadline.passed()) {
            const int processed = sd_bus_process(bus, nullptr);
            if (processed < 0) {
                break;
            }
            if (processed == 0 && sd_bus_wait(bus, deadline.remainingMicroseconds()) < 0) {
                break;
            }
        }
    }
    sd_bus_close_unref(bus);
}

std::uint64_t BusDeadline::remainingMicroseconds() const {
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
                          end_ - std::chrono::steady_clock::now())
                          .count();
    return left > 1 ? static_cast<std::uint64_t>(left) : 1;
}

BusPointer connectBus(const std::string& address, const BusDeadline& deadline) {
    sd_bus* raw = nullptr;
    if (const int r = sd_bus_new(&raw); r < 0) {
        throw BusFailure{"cannot make a bus connection: " + describe(r)};
    }
    BusPointer bus(raw);
    // A client of a message bus, on the address given and no other: nothing is launched.
    if (int r = sd_bus_set_address(bus.get(), address.c_str()); r < 0) {
        throw BusFailure{"the bus address \"" + address + "\" cannot be used: " + describe(r)};
    }
    sd_bus_set_bus_client(bus.get(), 1);
    // Our own user's bus: no further check of who calls.
    sd_bus_set_trusted(bus.get(), 1);
    sd_bus_set_method_call_timeout(bus.get(), deadline.remainingMicroseconds());
    if (const int r = sd_bus_start(bus.get()); r < 0) {
        throw BusFailure{"cannot connect to the bus: " + describe(r), false,
                         r == -ENOENT || r == -ECONNREFUSED};
    }
    for (;;) {
        const int ready = sd_bus_is_ready(bus.get());
        if (ready > 0) {
            return bus;
        }
        if (ready < 0) {
            throw BusFailure{"the bus connection failed: " + describe(ready)};
        }
        const int processed = sd_bus_process(bus.get(), nullptr);
        if (processed < 0) {
            throw BusFailure{"the bus connection failed: " + describe(processed)};
        }
        if (processed > 0) {
            continue;
        }
        if (deadline.passed()) {
            throw BusFailure{"the bus did not answer", true};
        }
        const int waited = sd_bus_wait(bus.get(), deadline.remainingMicroseconds());
        if (waited < 0 && waited != -EINTR) {
            throw BusFailure{"the bus connection failed: " + describe(waited)};
        }
    }
}

MessagePointer newMethodCall(sd_bus* bus, const char* destination, const char* path,
                             const char* interface, const char* member) {
    sd_bus_message* raw = nullptr;
    if (const int r =
            sd_bus_message_new_method_call(bus, &raw, destination, path, interface, member);
        r < 0) {
        throw BusFailure{std::string(member) + ": cannot build the call: " + describe(r)};
    }
    MessagePointer call(raw);
    // Only a service that runs already: asking must never start one.
    sd_bus_message_set_auto_start(call.get(), 0);
    return call;
}

MessagePointer sendBounded(sd_bus* bus, sd_bus_message* call, const char* what,
                           const BusDeadline& deadline) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    const int r = sd_bus_call(bus, call, deadline.remainingMicroseconds(), &error, &reply);
    if (r < 0) {
        BusFailure failure{std::string(what) + ": " +
                           (error.message != nullptr ? error.message : describe(r))};
        failure.timedOut = r == -ETIMEDOUT;
        failure.absent = sd_bus_error_has_name(&error, SD_BUS_ERROR_SERVICE_UNKNOWN) ||
                         sd_bus_error_has_name(&error, SD_BUS_ERROR_NAME_HAS_NO_OWNER);
        sd_bus_error_free(&error);
        throw failure;
    }
    sd_bus_error_free(&error);
    return MessagePointer(reply);
}

}  // namespace tev
