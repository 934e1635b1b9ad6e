#pragma once

#include <systemd/sd-bus.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "atspi_bus.hpp"
#include "atspi_protocol.hpp"
#include "tev/accessibility.hpp"
#include "tev/application.hpp"
#include "tev/tev_crt.hpp"

namespace tev {

class Window;

namespace atspi {

// The program's side of the accessibility bus: the window tree published as objects, the
// requests of screen readers answered, the events sent to those that listen.
class AtspiBridge final : public AccessibilityBridge {
  public:
    AtspiBridge(Application& application, std::string programName, BusPointer bus);
    ~AtspiBridge() override;

    // The bridge whose bus is being served: the callbacks of sd-bus find it here. One program
    // has one application with a bridge.
    static AtspiBridge* served();

    // Publishes the tree and asks the registry for its listeners and to list the application on
    // the desktop. The registry's answers arrive while the program runs, so that a registry slow
    // to answer (a desktop still starting, a loaded machine) holds up neither the first frame nor
    // the screen readers for good; one that gives no answer in kRegistryPatience is dropped.
    void start();
    static constexpr std::chrono::seconds kRegistryPatience{5};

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

    void listenerRegistered(std::string bus, std::string event);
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
    // Whether the bus has anything to process: a message read or queued, a time-out due, or
    // data on the socket.
    bool hasWork() const;
    // Sends one event signal: detail, two numbers, a value and no further properties.
    template <typename AppendValue>
    void emit(const std::string& path, const char* interface, const char* member,
              const char* detail, std::int32_t detail1, std::int32_t detail2,
              AppendValue appendValue);
    void stateChanged(const std::string& path, const char* state, bool on);
    // The bus failed while the program ran: screen readers lose the program, which goes on.
    void drop(const std::string& reason);
    // Sends `call` to the registry; `answered` gets its reply, or the error sd-bus makes of a
    // reply that does not come in kRegistryPatience.
    void askRegistry(const MessagePointer& call, sd_bus_message_handler_t answered);
    static int registeredEventsArrived(sd_bus_message* reply, void* bridge, sd_bus_error*);
    static int embedded(sd_bus_message* reply, void* bridge, sd_bus_error*);
    // Why the registry's answer means the bus is to go. A reply handler runs inside sd-bus's
    // processing of the connection, which it must not close: dispatch drops the bus after.
    std::string pendingDrop_;
};

// The value of a control that has one.
std::optional<AccessibleRange> rangeOf(const Window* window);
// The name of a role number, as screen readers show it.
const char* roleName(std::uint32_t role);

// Publishes the protocol's interfaces of every object of the tree on `bridge`'s bus.
void publishInterfaces(sd_bus* bus, AtspiBridge& bridge);
// Follows the registry's signals about screen readers' listeners.
void followRegistry(sd_bus* bus, AtspiBridge& bridge);

// Raises BusFailure when an sd-bus call failed.
void check(int result, const char* what);

}  // namespace atspi
}  // namespace tev
