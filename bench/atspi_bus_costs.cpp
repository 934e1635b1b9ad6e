// What the screen readers' bridge costs the program at each turn of its event loop and at each
// event it sends, measured on the session bus of its environment (bench/run-a11y-bench runs it
// in a private one). CPU time of this process (user and system), per operation:
//
//   idle process     sd_bus_process on a connection with nothing to read: what every turn of
//                    the event loop cost the bridge before it looked at the socket first;
//   socket look      the look that replaced it: sd-bus's queues and a poll of the socket with
//                    no wait;
//   value event      one value event built and sent as the bridge sends it (a PropertyChange
//                    signal with the new value), the write to the socket included;
//   value built      the same message built and sealed but not sent.
//
// Prints one line a figure: "NAME MICROSECONDS".
#include <poll.h>
#include <systemd/sd-bus.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

namespace {

constexpr int kRounds = 20000;

double cpuMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

template <typename Work>
void measure(const char* name, Work work) {
    const double start = cpuMicroseconds();
    for (int i = 0; i < kRounds; ++i) {
        work(i);
    }
    std::printf("%s %.3f\n", name, (cpuMicroseconds() - start) / kRounds);
}

sd_bus_message* valueEvent(sd_bus* bus, int value) {
    const std::string path = "/org/a11y/atspi/accessible/" + std::to_string(3);
    sd_bus_message* message = nullptr;
    if (sd_bus_message_new_signal(bus, &message, path.c_str(), "org.a11y.atspi.Event.Object",
                                  "PropertyChange") < 0 ||
        sd_bus_message_append(message, "sii", "accessible-value", 0, 0) < 0 ||
        sd_bus_message_append(message, "v", "d", static_cast<double>(value % 10 + 1)) < 0 ||
        sd_bus_message_append(message, "a{sv}", 0) < 0) {
        std::fprintf(stderr, "atspi_bus_costs: cannot build the event\n");
        return sd_bus_message_unref(message);
    }
    return message;
}

}  // namespace

int main() {
    sd_bus* bus = nullptr;
    if (const int r = sd_bus_open_user(&bus); r < 0) {
        std::fprintf(stderr, "atspi_bus_costs: no session bus to measure on\n");
        return 1;
    }
    while (sd_bus_process(bus, nullptr) > 0) {
    }
    measure("idle-process", [&](int) { sd_bus_process(bus, nullptr); });
    measure("socket-look", [&](int) {
        std::uint64_t queued = 0;
        sd_bus_get_n_queued_read(bus, &queued);
        sd_bus_get_n_queued_write(bus, &queued);
        pollfd socket{sd_bus_get_fd(bus), POLLIN, 0};
        poll(&socket, 1, 0);
    });
    measure("value-event", [&](int i) {
        sd_bus_message* message = valueEvent(bus, i);
        sd_bus_send(bus, message, nullptr);
        sd_bus_message_unref(message);
        // The bus daemon reads them as they come; a full socket would make sd-bus queue them.
        if (i % 64 == 0) {
            sd_bus_flush(bus);
        }
    });
    sd_bus_flush(bus);
    measure("value-built", [&](int i) {
        sd_bus_message* message = valueEvent(bus, i);
        sd_bus_message_seal(message, static_cast<std::uint64_t>(i) + 1000000, 0);
        sd_bus_message_unref(message);
    });
    sd_bus_flush_close_unref(bus);
    return 0;
}
