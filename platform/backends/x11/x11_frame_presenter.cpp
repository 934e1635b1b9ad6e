/*
 * Copies changed rectangles of the frame into one X window, each frame pixel enlarged to a block
 * of scale x scale. The constructor creates a graphics context and attaches a shared segment
 * unless the environment disables it or attaching fails; otherwise it records how many bytes one
 * PutImage request may carry. present clips each changed rectangle to the frame and sends it
 * through the segment or in strips of PutImage requests. Both paths go through writeEnlarged,
 * which copies pixels directly when the server's layout is the frame's own and converts them with
 * pixman when it is not. relayout keeps the segment's size matching the scale.
 */
#include "x11_frame_presenter.hpp"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "tev/surface.hpp"
#include "x11_connection.hpp"

namespace tev {

namespace {

// Any non-empty value other than exactly "0" disables the segment: "1" or "no" disable it, while
// "" and "0" keep it.
bool sharedMemoryDisabledByEnvironment() {
    const char* value = std::getenv("TEV_X11_NO_SHM");
    return value != nullptr && *value != '\0' && std::string_view(value) != "0";
}

// Copies `rect` of `frame` to `destination` (the pixel where the rect's top-left corner
// goes), each pixel as a block of scale x scale. Each enlarged row is written once and then
// repeated with memcpy.
void copyEnlarged(const Surface& frame, const DeviceRect& rect, int scale,
                  std::uint32_t* destination, std::size_t destinationWordsPerRow) {
    const std::uint32_t* source = frame.data();
    // Pixels are 32-bit words, so the row stride in bytes divided by 4 gives the stride in words.
    const std::size_t sourceWordsPerRow = static_cast<std::size_t>(frame.bytesPerRow()) / 4;
    // The length of one enlarged row: a rect 10 pixels wide at scale 3 gives 10 * 3 * 4 = 120
    // bytes.
    const std::size_t rowBytes = static_cast<std::size_t>(rect.width) * scale * 4;
    for (int y = 0; y < rect.height; ++y) {
        const std::uint32_t* from = source + (rect.y + y) * sourceWordsPerRow + rect.x;
        // Frame row y of the rect begins y * scale destination rows down, because each frame row
        // becomes scale window rows.
        std::uint32_t* to =
            destination + static_cast<std::size_t>(y) * scale * destinationWordsPerRow;
        if (scale == 1) {
            std::memcpy(to, from, rowBytes);
            continue;
        }
        for (int x = 0; x < rect.width; ++x) {
            std::fill_n(to + x * scale, scale, from[x]);
        }
        // The remaining scale - 1 rows are copies of the first one just filled; at scale 3 those
        // are rows 1 and 2.
        for (int repeat = 1; repeat < scale; ++repeat) {
            std::memcpy(to + repeat * destinationWordsPerRow, to, rowBytes);
        }
    }
}

}  // namespace

X11FramePresenter::X11FramePresenter(xcb_connection_t* connection, xcb_window_t window,
                                     const FrameLayout& layout, const X11PixelFormat& format)
    : connection_(connection),
      window_(window),
      gc_(xcb_generate_id(connection)),
      width_(layout.frameWidth),
      height_(layout.frameHeight),
      scale_(layout.scale),
      layout_(layout),
      format_(format) {
    // No graphics exposures: the program never copies areas inside the window.
    const std::uint32_t noExposures = 0;
    xcb_create_gc(connection_, gc_, window_, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    // The environment is checked first, so no segment is created at all when it is disabled.
    if (!sharedMemoryDisabledByEnvironment() && attachSharedMemory()) {
        transport_ = Transport::SharedMemory;
    } else {
        // The request length the server takes counts 4-byte units; BIG-REQUESTS, where the
        // server has it, raises it beyond 256 KiB.
        largestRequestBytes_ =
            static_cast<std::size_t>(xcb_get_maximum_request_length(connection_)) * 4;
    }
}

X11FramePresenter::~X11FramePresenter() {
    detachSharedMemory();
    xcb_free_gc(connection_, gc_);
}

// The flush sends the queued detach to the server before the program unmaps its own view of the
// segment.
void X11FramePresenter::detachSharedMemory() {
    if (sharedPixels_ != nullptr) {
        xcb_shm_detach(connection_, segment_);
        xcb_flush(connection_);
        ::shmdt(sharedPixels_);
        sharedPixels_ = nullptr;
    }
}

// Only a change of scale touches memory; a mere move of the frame only replaces layout_.
void X11FramePresenter::relayout(const FrameLayout& layout) {
    if (layout.scale != scale_) {
        // The segment is about to be detached. The frame living in it is given the presenter's
        // buffer of width_ x height_ words, with rows width_ * 4 bytes apart.
        if (frameInSegment_ != nullptr) {
            ownFramePixels_.resize(static_cast<std::size_t>(width_) * height_);
            frameInSegment_->moveToMemory(ownFramePixels_.data(), width_ * 4);
            frameInSegment_ = nullptr;
        }
        scale_ = layout.scale;
        if (transport_ == Transport::SharedMemory) {
            // A segment of the new enlarged size; without one, requests carry the pixels.
            detachSharedMemory();
            // When no segment of the new size can be attached, the presenter stays on PutImage
            // from then on, with the request limit computed as in the constructor.
            if (!attachSharedMemory()) {
                transport_ = Transport::PutImage;
                largestRequestBytes_ =
                    static_cast<std::size_t>(xcb_get_maximum_request_length(connection_)) * 4;
            }
        }
    }
    layout_ = layout;
}

void X11FramePresenter::paintMargins() {
    const std::vector<ScreenArea> margins = layout_.margins();
    if (margins.empty()) {
        return;
    }
    std::vector<xcb_rectangle_t> rectangles;
    for (const ScreenArea& band : margins) {
        // xcb_rectangle_t holds 16-bit coordinates and sizes, hence the narrowing casts.
        rectangles.push_back({static_cast<std::int16_t>(band.x), static_cast<std::int16_t>(band.y),
                              static_cast<std::uint16_t>(band.width),
                              static_cast<std::uint16_t>(band.height)});
    }
    // The margin color is turned into the server's pixel value and set as the GC's foreground. All
    // bands are then filled in one request and flushed, so they appear at once.
    const std::uint32_t color = format_.pixelValue(kMarginColor.packed());
    xcb_change_gc(connection_, gc_, XCB_GC_FOREGROUND, &color);
    xcb_poly_fill_rectangle(connection_, window_, gc_,
                            static_cast<std::uint32_t>(rectangles.size()), rectangles.data());
    xcb_flush(connection_);
}

// For example, width 641 at scale 1 with 2 bytes per pixel gives 1282 bytes, padded to 1284; width
// 640 at scale 2 with 4 bytes gives 5120 bytes, needing no padding.
std::size_t X11FramePresenter::segmentBytesPerRow() const {
    // Rows of an image are padded to whole 32-bit units, as the server reads them.
    return (static_cast<std::size_t>(width_) * scale_ * format_.bytesPerPixel + 3) / 4 * 4;
}

bool X11FramePresenter::attachSharedMemory() {
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection_, &xcb_shm_id);
    if (extension == nullptr || extension->present == 0) {
        return false;
    }
    // The segment holds the whole enlarged image: padded row bytes times height_ * scale_ rows.
    const std::size_t bytes = segmentBytesPerRow() * height_ * scale_;
    const int id = ::shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0) {
        return false;
    }
    void* pixels = ::shmat(id, nullptr, 0);
    // shmat reports failure as (void*)-1, not null; the unused segment is removed before
    // returning.
    if (pixels == reinterpret_cast<void*>(-1)) {
        ::shmctl(id, IPC_RMID, nullptr);
        return false;
    }
    segment_ = xcb_generate_id(connection_);
    // A server on another machine cannot map the segment and refuses it: checked, so the
    // refusal comes back here instead of as an error event.
    XcbPointer<xcb_generic_error_t> error(xcb_request_check(
        connection_,
        xcb_shm_attach_checked(connection_, segment_, static_cast<std::uint32_t>(id), 0)));
    // Marked for removal now that the server holds it (or failed to): the system frees it
    // once both sides let go, also when the program ends abruptly.
    ::shmctl(id, IPC_RMID, nullptr);
    // On refusal only the program's mapping remains to undo, since the segment is already marked
    // for removal.
    if (error != nullptr || xcb_connection_has_error(connection_) != 0) {
        ::shmdt(pixels);
        return false;
    }
    sharedPixels_ = static_cast<std::uint8_t*>(pixels);
    return true;
}

std::unique_ptr<Surface> X11FramePresenter::createFrame() {
    // A frame can live in the segment only when its rows, width_ * 4 bytes, are exactly the
    // segment's rows: scale 1 and the server's own 32-bit layout. Otherwise null leaves the caller
    // to supply its own surface.
    if (transport_ != Transport::SharedMemory || scale_ != 1 || !format_.isFramesOwn()) {
        return nullptr;
    }
    auto frame = std::make_unique<Surface>(reinterpret_cast<std::uint32_t*>(sharedPixels_), width_,
                                           height_, width_ * 4);
    // Remembered so that putThroughSharedMemory skips copying a frame already in place, and
    // relayout can move it out.
    frameInSegment_ = frame.get();
    return frame;
}

void X11FramePresenter::present(const Surface& frame, const Region& changed) {
    // Each rect is clipped to the frame and empty ones are skipped; a single flush after the loop
    // sends all the put requests together.
    for (const DeviceRect& rect : changed.rects()) {
        const DeviceRect inside = rect.intersected(frame.bounds());
        if (inside.isEmpty()) {
            continue;
        }
        if (transport_ == Transport::SharedMemory) {
            putThroughSharedMemory(frame, inside);
        } else {
            putThroughRequests(frame, inside);
        }
    }
    xcb_flush(connection_);
}

void X11FramePresenter::writeEnlarged(const Surface& frame, const DeviceRect& rect,
                                      std::uint8_t* image, int width, int height,
                                      std::size_t bytesPerRow, int atX, int atY) {
    // In the frame's own layout, pixels go straight to the image, offset atY rows and atX words.
    if (format_.isFramesOwn()) {
        copyEnlarged(
            frame, rect, scale_,
            reinterpret_cast<std::uint32_t*>(image + static_cast<std::size_t>(atY) * bytesPerRow) +
                atX,
            bytesPerRow / 4);
        return;
    }
    // Enlarged in the frame's layout first, then converted in one pass.
    const int enlargedWidth = rect.width * scale_;
    const int enlargedHeight = rect.height * scale_;
    // converting_ is reused between calls and sized to the enlarged rect: 10 x 4 at scale 2 needs
    // 20 * 8 = 160 words.
    converting_.resize(static_cast<std::size_t>(enlargedWidth) * enlargedHeight);
    copyEnlarged(frame, rect, scale_, converting_.data(), static_cast<std::size_t>(enlargedWidth));
    pixman_image_t* source = pixman_image_create_bits(
        PIXMAN_x8r8g8b8, enlargedWidth, enlargedHeight, converting_.data(), enlargedWidth * 4);
    pixman_image_t* destination = pixman_image_create_bits(format_.code, width, height,
                                                           reinterpret_cast<std::uint32_t*>(image),
                                                           static_cast<int>(bytesPerRow));
    // PIXMAN_OP_SRC copies each pixel, converting it into the destination's format, placed at
    // (atX, atY).
    pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, destination, 0, 0, 0, 0, atX, atY,
                             enlargedWidth, enlargedHeight);
    pixman_image_unref(destination);
    pixman_image_unref(source);
}

void X11FramePresenter::putThroughSharedMemory(const Surface& frame, const DeviceRect& rect) {
    const std::size_t bytesPerRow = segmentBytesPerRow();
    // A frame living in the segment already has its pixels where the server reads them, so only
    // the put request is needed.
    if (&frame != frameInSegment_) {
        writeEnlarged(frame, rect, sharedPixels_, width_ * scale_, height_ * scale_, bytesPerRow,
                      rect.x * scale_, rect.y * scale_);
    }
    const auto scaled = [this](int value) { return static_cast<std::uint16_t>(value * scale_); };
    // The source is the whole enlarged image, read from the rect's scaled offset. The destination
    // adds the frame's place in the window: a rect at x 5, scale 2 and layout_.x 40 is read from x
    // 10 and drawn at x 50.
    xcb_shm_put_image(connection_, window_, gc_, scaled(width_), scaled(height_), scaled(rect.x),
                      scaled(rect.y), scaled(rect.width), scaled(rect.height),
                      static_cast<std::int16_t>(layout_.x + rect.x * scale_),
                      static_cast<std::int16_t>(layout_.y + rect.y * scale_), format_.depth,
                      XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment_, 0);
}

void X11FramePresenter::putThroughRequests(const Surface& frame, const DeviceRect& rect) {
    const int rowPixels = rect.width * scale_;
    // Rows of an image padded to whole 32-bit units, as the server reads them.
    const std::size_t rowBytes =
        (static_cast<std::size_t>(rowPixels) * format_.bytesPerPixel + 3) / 4 * 4;
    // As many frame rows (each `scale_` window rows) per request as the server takes in one;
    // the request's own header is 24 bytes.
    const std::size_t frameRowBytes = rowBytes * scale_;
    // For example, a limit of 262144 bytes and a rect 100 wide at scale 2 with 4 bytes per pixel
    // give rowBytes 800 and frameRowBytes 1600, so (262144 - 24) / 1600 = 163 frame rows fit in
    // one request. The minimum of 1 keeps the loop advancing even when one frame row exceeds the
    // limit.
    const int frameRowsPerRequest =
        static_cast<int>(std::max<std::size_t>(1, (largestRequestBytes_ - 24) / frameRowBytes));
    for (int first = 0; first < rect.height; first += frameRowsPerRequest) {
        const int rows = std::min(frameRowsPerRequest, rect.height - first);
        // The buffer holds the request's padded rows: rowBytes / 4 words for each of rows * scale
        // window rows.
        requestPixels_.resize(rowBytes / 4 * rows * scale_);
        const DeviceRect strip{rect.x, rect.y + first, rect.width, rows};
        // Each strip is written at the buffer's top-left corner; its place in the window goes in
        // the request itself.
        writeEnlarged(frame, strip, reinterpret_cast<std::uint8_t*>(requestPixels_.data()),
                      rowPixels, rows * scale_, rowBytes, 0, 0);
        xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_,
                      static_cast<std::uint16_t>(rowPixels),
                      static_cast<std::uint16_t>(rows * scale_),
                      static_cast<std::int16_t>(layout_.x + strip.x * scale_),
                      static_cast<std::int16_t>(layout_.y + strip.y * scale_), 0, format_.depth,
                      static_cast<std::uint32_t>(requestPixels_.size() * 4),
                      reinterpret_cast<const std::uint8_t*>(requestPixels_.data()));
    }
}

}  // namespace tev
