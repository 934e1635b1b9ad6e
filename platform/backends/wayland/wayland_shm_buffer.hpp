#pragma once

#include <wayland-client.h>

#include <cstddef>
#include <cstdint>

#include "tev/region.hpp"

namespace tev {

// One picture the compositor can show: `width` x `height` pixels of 32 bits (xRGB, red in
// bits 16 to 23, as the platform's frames) in shared memory of its own (a memfd), handed to
// the compositor as a wl_buffer. The compositor reads it until it releases it; until then the
// program leaves its pixels alone.
class ShmBuffer {
  public:
    // Raises DisplayError when the memory cannot be had.
    ShmBuffer(wl_shm* shm, int width, int height);
    ~ShmBuffer();
    ShmBuffer(const ShmBuffer&) = delete;
    ShmBuffer& operator=(const ShmBuffer&) = delete;

    wl_buffer* buffer() const { return buffer_; }
    int width() const { return width_; }
    int height() const { return height_; }
    std::uint32_t* row(int y) const { return pixels_ + static_cast<std::size_t>(y) * width_; }
    // Whether the compositor still reads it.
    bool busy() const { return busy_; }
    void markBusy() { busy_ = true; }

    // The frame's rectangles (in frame pixels) this buffer does not show yet, because they
    // changed while the other buffer was drawn.
    Region& stale() { return stale_; }

    // The compositor's wl_buffer.release.
    static void released(void* data, wl_buffer* buffer);

  private:
    wl_buffer* buffer_ = nullptr;
    std::uint32_t* pixels_ = nullptr;
    std::size_t bytes_ = 0;
    int width_;
    int height_;
    bool busy_ = false;
    Region stale_;
};

}  // namespace tev
