#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

// pixman's region, named here without its header: what an owner includes needs no third-party
// headers.
struct pixman_region32;

namespace tev {

// The libraries' interface: exported from the shared libraries, which hide the rest.
#pragma GCC visibility push(default)

// A rectangle of whole device pixels: (x, y) is the top-left pixel, rows grow downwards.
struct DeviceRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool isEmpty() const { return width <= 0 || height <= 0; }
    friend bool operator==(const DeviceRect&, const DeviceRect&) = default;

    // The rectangle spanning two pixels given in either order, both included.
    static DeviceRect spanning(int xa, int ya, int xb, int yb);
    DeviceRect intersected(const DeviceRect& other) const;
};

// The rectangles of a region, read in place: walking them builds no list. Valid while the region
// is unchanged.
class RegionRects {
  public:
    // One rectangle as the region stores it: left and top included, right and bottom not.
    struct Box {
        std::int32_t x1;
        std::int32_t y1;
        std::int32_t x2;
        std::int32_t y2;
    };

    class iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = DeviceRect;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = DeviceRect;

        iterator() = default;
        explicit iterator(const Box* box) : box_(box) {}
        DeviceRect operator*() const {
            return {box_->x1, box_->y1, box_->x2 - box_->x1, box_->y2 - box_->y1};
        }
        iterator& operator++() {
            ++box_;
            return *this;
        }
        iterator operator++(int) {
            iterator before = *this;
            ++box_;
            return before;
        }
        friend bool operator==(const iterator&, const iterator&) = default;

      private:
        const Box* box_ = nullptr;
    };

    RegionRects(const Box* boxes, std::size_t count) : boxes_(boxes), count_(count) {}
    iterator begin() const { return iterator(boxes_); }
    iterator end() const { return iterator(boxes_ + count_); }
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    DeviceRect operator[](std::size_t index) const { return *iterator(boxes_ + index); }

  private:
    const Box* boxes_;
    std::size_t count_;
};

// A set of device pixels made of rectangles, for damage and clipping. A region of one
// rectangle lives inside the object; only more rectangles take memory of their own.
class Region {
  public:
    Region();
    explicit Region(const DeviceRect& rect);
    Region(const Region& other);
    Region& operator=(const Region& other);
    Region(Region&& other) noexcept;
    Region& operator=(Region&& other) noexcept;
    ~Region();

    Region& unite(const DeviceRect& rect);
    Region& unite(const Region& other);
    Region& intersect(const DeviceRect& rect);
    Region& intersect(const Region& other);
    Region& subtract(const DeviceRect& rect);
    Region& subtract(const Region& other);
    void clear();

    bool isEmpty() const;
    bool contains(int x, int y) const;
    // Whether every pixel of `rect` is in the region (an empty rectangle always is).
    bool covers(const DeviceRect& rect) const;
    DeviceRect extents() const;
    RegionRects rects() const;
    long long area() const;
    friend bool operator==(const Region& a, const Region& b);

  private:
    pixman_region32* native() { return reinterpret_cast<pixman_region32*>(storage_); }
    const pixman_region32* native() const {
        return reinterpret_cast<const pixman_region32*>(storage_);
    }

    // pixman's region in place: its bounding box and a pointer to any further rectangles.
    alignas(8) unsigned char storage_[24];
};

bool operator==(const Region& a, const Region& b);

#pragma GCC visibility pop

}  // namespace tev
