#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The names and numbers of the desktop's accessibility protocol that the bridge uses.

namespace tev::atspi {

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

}  // namespace tev::atspi
