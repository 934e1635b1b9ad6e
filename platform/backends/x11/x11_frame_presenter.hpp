#pragma once

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "frame_layout.hpp"
#include "tev/region.hpp"
#include "x11_pixel_format.hpp"

namespace tev {

class Surface;

// Puts the frame into one window, enlarged `scale` times with nearest-neighbour pixels, one
// damaged rectangle at a time. In a window larger than the frame (a size the desktop
// imposed), the frame lies where its FrameLayout says, and the margin around it is painted
// in one plain color.
//
// Where the server offers shared memory (MIT-SHM: a local server), the window's image lives
// in a segment that both the program and the server map; a rectangle is drawn by writing its
// pixels there and asking the server to copy them, so no pixel crosses the connection. At
// scale 1 the frame itself lives in the segment and presenting copies nothing. Elsewhere
// (a remote display, or TEV_X11_NO_SHM=1 in the environment) the pixels of each rectangle go
// over the connection in PutImage requests.
//
// Where the server's pixels are the frame's (32 bits with red in bits 16 to 23, in the
// program's own byte order) they are sent as they are. Other TrueColor screens (15, 16 and 30
// bits) get each rectangle converted with pixman into the server's layout on the way: into
// the segment, or into the request's pixels.
class X11FramePresenter {
  public:
    enum class Transport { SharedMemory, PutImage };

    X11FramePresenter(xcb_connection_t* connection, xcb_window_t window, const FrameLayout& layout,
                      const X11PixelFormat& format = {});
    ~X11FramePresenter();
    X11FramePresenter(const X11FramePresenter&) = delete;
    X11FramePresenter& operator=(const X11FramePresenter&) = delete;

    Transport transport() const { return transport_; }

    // The frame: in the shared segment at scale 1, else null (the platform's own surface).
    std::unique_ptr<Surface> createFrame();
    // Shows the changed device pixels of `frame` (unscaled) in the window.
    void present(const Surface& frame, const Region& changed);
    // Paints the margin around the frame, where the window has one.
    void paintMargins();

    const FrameLayout& layout() const { return layout_; }
    // The window has a new size: the frame moves (and may change its scale). The frame, when
    // it lived in the shared segment and the scale changes, moves to memory of the
    // presenter's own first. The caller shows the whole window again afterwards.
    void relayout(const FrameLayout& layout);

  private:
    bool attachSharedMemory();
    void detachSharedMemory();
    std::size_t segmentBytesPerRow() const;
    void putThroughSharedMemory(const Surface& frame, const DeviceRect& rect);
    void putThroughRequests(const Surface& frame, const DeviceRect& rect);
    // Writes `rect` of `frame`, enlarged, into `image` (the server's layout, `width` x
    // `height` pixels, rows `bytesPerRow` apart) with its top-left corner at (atX, atY).
    void writeEnlarged(const Surface& frame, const DeviceRect& rect, std::uint8_t* image, int width,
                       int height, std::size_t bytesPerRow, int atX, int atY);

    xcb_connection_t* connection_;
    xcb_window_t window_;
    xcb_gcontext_t gc_;
    int width_;
    int height_;
    int scale_;
    FrameLayout layout_;
    X11PixelFormat format_;
    Transport transport_ = Transport::PutImage;

    // The shared segment: the window's whole image, width_ x height_ times scale_.
    xcb_shm_seg_t segment_ = 0;
    std::uint8_t* sharedPixels_ = nullptr;
    // The frame while it lives in the segment (scale 1); null once it does not.
    Surface* frameInSegment_ = nullptr;
    // The frame's pixels after it left the segment.
    std::vector<std::uint32_t> ownFramePixels_;
    // PutImage: the rows of one request, and the most that one request may carry.
    std::vector<std::uint32_t> requestPixels_;
    // A rectangle enlarged in the frame's layout, before it is converted into the server's.
    std::vector<std::uint32_t> converting_;
    std::size_t largestRequestBytes_ = 0;
};

}  // namespace tev
