#include "tev/region.hpp"

#include <pixman.h>

#include <algorithm>
#include <new>
#include <utility>

namespace tev {

namespace {

// pixman reports a failed allocation by its answer only, leaving the region empty and broken.
void checked(pixman_bool_t done) {
    if (!done) {
        throw std::bad_alloc();
    }
}

// A region of one rectangle; an empty rectangle makes an empty region.
void initRect(pixman_region32_t* region, const DeviceRect& rect) {
    if (rect.isEmpty()) {
        pixman_region32_init(region);
        return;
    }
    pixman_region32_init_rect(region, rect.x, rect.y, static_cast<unsigned>(rect.width),
                              static_cast<unsigned>(rect.height));
}

// Combines `region` with a rectangle through a pixman operation taking two regions.
template <typename Operation>
void withRect(pixman_region32_t* region, const DeviceRect& rect, Operation operation) {
    pixman_region32_t other;
    initRect(&other, rect);
    const pixman_bool_t done = operation(region, region, &other);
    pixman_region32_fini(&other);
    checked(done);
}

}  // namespace

DeviceRect DeviceRect::spanning(int xa, int ya, int xb, int yb) {
    const int left = std::min(xa, xb);
    const int top = std::min(ya, yb);
    return {left, top, std::max(xa, xb) - left + 1, std::max(ya, yb) - top + 1};
}

DeviceRect DeviceRect::intersected(const DeviceRect& other) const {
    const int left = std::max(x, other.x);
    const int top = std::max(y, other.y);
    const int right = std::min(x + width, other.x + other.width);
    const int bottom = std::min(y + height, other.y + other.height);
    if (right <= left || bottom <= top) {
        return {};
    }
    return {left, top, right - left, bottom - top};
}

Region::Region() : region_(new pixman_region32_t) {
    pixman_region32_init(region_);
}

Region::Region(const DeviceRect& rect) : region_(new pixman_region32_t) {
    initRect(region_, rect);
}

Region::Region(const Region& other) : region_(new pixman_region32_t) {
    pixman_region32_init(region_);
    if (!pixman_region32_copy(region_, other.region_)) {
        pixman_region32_fini(region_);
        delete region_;
        throw std::bad_alloc();
    }
}

Region& Region::operator=(const Region& other) {
    if (this != &other) {
        Region copy(other);
        std::swap(region_, copy.region_);
    }
    return *this;
}

Region::Region(Region&& other) noexcept : region_(std::exchange(other.region_, nullptr)) {}

Region& Region::operator=(Region&& other) noexcept {
    std::swap(region_, other.region_);
    return *this;
}

Region::~Region() {
    if (region_ != nullptr) {
        pixman_region32_fini(region_);
        delete region_;
    }
}

Region& Region::unite(const DeviceRect& rect) {
    if (!rect.isEmpty()) {
        checked(pixman_region32_union_rect(region_, region_, rect.x, rect.y,
                                           static_cast<unsigned>(rect.width),
                                           static_cast<unsigned>(rect.height)));
    }
    return *this;
}

Region& Region::unite(const Region& other) {
    checked(pixman_region32_union(region_, region_, other.region_));
    return *this;
}

Region& Region::intersect(const DeviceRect& rect) {
    withRect(region_, rect, pixman_region32_intersect);
    return *this;
}

Region& Region::intersect(const Region& other) {
    checked(pixman_region32_intersect(region_, region_, other.region_));
    return *this;
}

Region& Region::subtract(const DeviceRect& rect) {
    if (!rect.isEmpty()) {
        withRect(region_, rect, pixman_region32_subtract);
    }
    return *this;
}

Region& Region::subtract(const Region& other) {
    checked(pixman_region32_subtract(region_, region_, other.region_));
    return *this;
}

void Region::clear() {
    pixman_region32_clear(region_);
}

bool Region::isEmpty() const {
    return !pixman_region32_not_empty(region_);
}

bool Region::contains(int x, int y) const {
    return pixman_region32_contains_point(region_, x, y, nullptr);
}

DeviceRect Region::extents() const {
    const pixman_box32_t* box = pixman_region32_extents(region_);
    return {box->x1, box->y1, box->x2 - box->x1, box->y2 - box->y1};
}

std::vector<DeviceRect> Region::rects() const {
    int count = 0;
    const pixman_box32_t* boxes = pixman_region32_rectangles(region_, &count);
    std::vector<DeviceRect> result;
    result.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const pixman_box32_t& b = boxes[i];
        result.push_back({b.x1, b.y1, b.x2 - b.x1, b.y2 - b.y1});
    }
    return result;
}

long long Region::area() const {
    long long total = 0;
    for (const DeviceRect& r : rects()) {
        total += static_cast<long long>(r.width) * r.height;
    }
    return total;
}

}  // namespace tev
