#pragma once

struct SDL_SysWMmsg;
struct SDL_Window;

namespace tev {

// Whether an X event that SDL passed on (SDL_SYSWMEVENT) says that the X server ended the
// window's grab of the pointer without the program's asking: a crossing event of the ungrab
// mode, or a leave while the window is no longer viewable (another client unmapped a window
// it sits in). SDL reports neither. False for every other event and on other drivers.
bool pointerGrabBroken(const SDL_SysWMmsg& message, SDL_Window* window);

// Whether an X event that SDL passed on is a crossing event (enter or leave), the only kind
// pointerGrabBroken looks at.
bool isX11CrossingEvent(const SDL_SysWMmsg& message);

}  // namespace tev
