#pragma once

struct SDL_SysWMmsg;
struct SDL_Window;
union SDL_Event;

namespace tev {

// Whether an X event that SDL passed on (SDL_SYSWMEVENT) says that the X server ended the
// window's grab of the pointer without the program's asking: a crossing event of the ungrab
// mode, or a leave while the window is no longer viewable (another client unmapped a window
// it sits in). SDL reports neither. False for every other event and on other drivers.
bool pointerGrabBroken(const SDL_SysWMmsg& message, SDL_Window* window);

// An SDL event filter that lets through, of the X events SDL passes on, only the crossing
// events pointerGrabBroken looks at: SDL would otherwise queue one more event for every
// pointer motion of a drag. Every other event passes.
int keepOnlyCrossingEvents(void* unused, SDL_Event* event);

}  // namespace tev
