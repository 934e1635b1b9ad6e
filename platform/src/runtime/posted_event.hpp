#pragma once

#include "tev/message_param.hpp"

namespace tev {

class Window;

// An event as the event loop receives it: a code, two message parameters and the window it is
// addressed to.
struct PostedEvent {
    EventCode code = 0;
    MessageParam mp1;
    MessageParam mp2;
    Window* target = nullptr;
};

}  // namespace tev
