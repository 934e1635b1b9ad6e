/*
 * Reads the X event inside an SDL window-manager message; only enter and leave events are
 * examined, and the mode field decides before any query to the X server is made.
 */
#include "sdl_x11_grab.hpp"

#include <SDL.h>
#include <SDL_syswm.h>

namespace tev {

bool pointerGrabBroken(const SDL_SysWMmsg& message, SDL_Window* window) {
    if (message.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    const XEvent& event = message.msg.x11.event;
    if (event.type != EnterNotify && event.type != LeaveNotify) {
        return false;
    }
    if (event.xcrossing.mode == NotifyUngrab) {
        return true;
    }
    // A leave counts only when SDL's X window handle is found and its attributes query succeeds;
    // any failure along the way answers false.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    XWindowAttributes attributes;
    return event.type == LeaveNotify && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE &&
           info.subsystem == SDL_SYSWM_X11 &&
           XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) != 0 &&
           attributes.map_state != IsViewable;
}

bool isX11CrossingEvent(const SDL_SysWMmsg& message) {
    return message.subsystem == SDL_SYSWM_X11 &&
           (message.msg.x11.event.type == EnterNotify || message.msg.x11.event.type == LeaveNotify);
}

}  // namespace tev
