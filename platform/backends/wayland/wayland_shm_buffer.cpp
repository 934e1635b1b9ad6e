/*
 * Creates and frees the shared-memory pictures the window hands to the compositor. The constructor
 * sizes a memfd, seals its size, maps it for drawing and wraps it in a wl_buffer. The buffer's
 * release event clears the busy flag that markBusy set when the buffer was committed.
 */
#include "wayland_shm_buffer.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "tev/backend.hpp"

namespace tev {

namespace {

const wl_buffer_listener kBufferListener = {&ShmBuffer::released};

[[noreturn]] void noMemory(const char* what) {
    throw DisplayError(std::string("cannot share a window picture with the Wayland compositor (") +
                       what + ": " + std::strerror(errno) + ")");
}

}  // namespace

ShmBuffer::ShmBuffer(wl_shm* shm, int width, int height) : width_(width), height_(height) {
    // Four bytes per xRGB pixel: a buffer 640 pixels wide has rows of 2560 bytes.
    const int stride = width * 4;
    // The product is taken in size_t, so the byte count for a large buffer does not overflow an
    // int.
    bytes_ = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
    const int fd = ::memfd_create("tev-window", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) {
        noMemory("memfd_create");
    }
    if (::ftruncate(fd, static_cast<off_t>(bytes_)) != 0) {
        ::close(fd);
        noMemory("ftruncate");
    }
    // The compositor maps the file too: it may neither shrink nor grow under either side.
    ::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL);
    void* memory = ::mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        ::close(fd);
        noMemory("mmap");
    }
    pixels_ = static_cast<std::uint32_t*>(memory);
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(bytes_));
    buffer_ = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
    // The pool can go as soon as the buffer exists. The descriptor is closed right after, since
    // the compositor received its own copy when the pool was created.
    wl_shm_pool_destroy(pool);
    ::close(fd);
    wl_buffer_add_listener(buffer_, &kBufferListener, this);
}

ShmBuffer::~ShmBuffer() {
    if (buffer_ != nullptr) {
        wl_buffer_destroy(buffer_);
    }
    if (pixels_ != nullptr) {
        ::munmap(pixels_, bytes_);
    }
}

// Runs when the compositor is done reading this buffer; from then on showPending may draw into it
// again.
void ShmBuffer::released(void* data, wl_buffer* /*buffer*/) {
    static_cast<ShmBuffer*>(data)->busy_ = false;
}

}  // namespace tev
