#include "tev/backend.hpp"

#include <unistd.h>

#include "tev/surface.hpp"

namespace tev {

std::unique_ptr<Surface> Backend::createFrame(int width, int height) {
    return std::make_unique<Surface>(width, height);
}

bool Backend::takeCloseRequest() const {
    // The descriptor does not block: an empty one answers at once.
    char request = 0;
    return closeRequests_ >= 0 && ::read(closeRequests_, &request, 1) == 1;
}

}  // namespace tev
