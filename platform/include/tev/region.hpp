#pragma once

#include <vector>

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

// A set of device pixels made of rectangles, for damage and clipping.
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
    DeviceRect extents() const;
    std::vector<DeviceRect> rects() const;
    long long area() const;

  private:
    pixman_region32* region_;
};

#pragma GCC visibility pop

}  // namespace tev
