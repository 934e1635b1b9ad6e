#include "tev/backend.hpp"

#include "system/file_access.hpp"
#include "tev/surface.hpp"

namespace tev {

std::unique_ptr<Surface> Backend::createFrame(int width, int height) {
    return std::make_unique<Surface>(width, height);
}

bool Backend::takeCloseRequest() const {
    // The descriptor does not block: an empty one answers at once.
    return file_access::takeByte(closeRequests_);
}

}  // namespace tev
