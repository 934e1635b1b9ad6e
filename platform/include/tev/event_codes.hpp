#pragma once

#include "tev/message_param.hpp"

namespace tev {

// The libraries' interface: exported from the shared libraries, which hide the rest.
#pragma GCC visibility push(default)

// Event codes of the platform. Mouse events carry the pointer position relative to the
// receiving control in mp1 (a position pair) and nothing in mp2.
inline constexpr EventCode MouseMotion = 0x00002001;
inline constexpr EventCode MouseLeftDown = 0x00002002;
inline constexpr EventCode MouseLeftUp = 0x00002003;
inline constexpr EventCode MouseLeftClick = 0x00002004;
// The mouse wheel turned over a control: mp1 is the pointer position relative to it, mp2 the
// notches as a pair {right, up} (negative: left, down). A control that does not use it hands
// it on to its parent.
inline constexpr EventCode MouseWheel = 0x00002005;

// A key pressed, addressed to the control that holds the keyboard focus (the application
// window when none does): mp1 is the key (a tev::Key as a number), mp2 the modifiers held
// (KeyModifiers::toBits). Tab and Shift+Tab move the focus and Ctrl+Q asks to close the
// window; the platform handles those three itself and delivers no key event for them.
inline constexpr EventCode KeyboardKeyDown = 0x00002010;

// The close request: the user asked to close the application window. It is addressed to the
// application window; the program ends its event loop after dispatching it.
inline constexpr EventCode CloseRequest = 0x100038;

// Codes from here on belong to programs and their controls; the platform never sends them.
inline constexpr EventCode FirstUserEvent = 0x08000000;

#pragma GCC visibility pop

}  // namespace tev
