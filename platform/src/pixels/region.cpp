/*
 * Wraps a pixman 32-bit region, kept in place inside each Region's own bytes, as a set of pixel
 * rectangles with union, intersection, subtraction and queries, alongside DeviceRect's helpers for
 * inclusive spans and clipping. Every pixman call that can fail to allocate goes through checked,
 * which turns a false answer into std::bad_alloc. Rectangle operations either skip empty
 * rectangles or build a temporary one-rectangle region through initRect and withRect. Copies
 * duplicate pixman's rectangle data, while moves shift the raw bytes and then reinitialize or swap
 * the source, so each Region is finalized once.
 */
#include "tev/region.hpp"

#include <pixman.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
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
    // The unsigned casts below are reached only by rectangles that isEmpty accepts.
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
    // The temporary region is finalized before checked may throw, so it is never leaked, and
    // region serves as both the destination and the first source.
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
    // Both corners are included: spanning(5, 2, 3, 2) gives x 3, y 2, width 3, height 1.
    return {left, top, std::max(xa, xb) - left + 1, std::max(ya, yb) - top + 1};
}

DeviceRect DeviceRect::intersected(const DeviceRect& other) const {
    const int left = std::max(x, other.x);
    const int top = std::max(y, other.y);
    const int right = std::min(x + width, other.x + other.width);
    const int bottom = std::min(y + height, other.y + other.height);
    // Right and bottom edges are exclusive: {0, 0, 10, 10} with {5, 5, 10, 10} gives {5, 5, 5, 5},
    // while rectangles that only touch give a default rectangle.
    if (right <= left || bottom <= top) {
        return {};
    }
    return {left, top, right - left, bottom - top};
}

// Region's bytes must hold pixman's region with no stricter alignment than 8, and Box must lay out
// like pixman_box32_t for rects to reinterpret pixman's array.
static_assert(sizeof(pixman_region32_t) <= sizeof(Region) && alignof(pixman_region32_t) <= 8,
              "a Region holds pixman's region in place");
static_assert(sizeof(pixman_box32_t) == sizeof(RegionRects::Box) &&
                  offsetof(pixman_box32_t, x2) == offsetof(RegionRects::Box, x2),
              "RegionRects reads pixman's boxes as they are");

Region::Region() {
    pixman_region32_init(native());
}

Region::Region(const DeviceRect& rect) {
    initRect(native(), rect);
}

Region::Region(const Region& other) {
    pixman_region32_init(native());
    if (!pixman_region32_copy(native(), other.native())) {
        // A constructor that throws runs no destructor, so the initialized region is finalized
        // here before the exception leaves.
        pixman_region32_fini(native());
        throw std::bad_alloc();
    }
}

Region& Region::operator=(const Region& other) {
    // Copying into the region's own storage reuses the room it has for rectangles.
    if (this != &other) {
        checked(pixman_region32_copy(native(), other.native()));
    }
    return *this;
}

// pixman's region refers to no address of its own, so its bytes move as they are; the region
// moved from is left empty.
Region::Region(Region&& other) noexcept {
    std::memcpy(storage_, other.storage_, sizeof storage_);
    // Without reinitializing, both objects would finalize the same rectangle data; the fresh empty
    // region owns none.
    pixman_region32_init(other.native());
}

Region& Region::operator=(Region&& other) noexcept {
    if (this != &other) {
        // Swapping the bytes hands this region's old rectangles to other, whose destructor
        // finalizes them.
        unsigned char held[sizeof storage_];
        std::memcpy(held, storage_, sizeof storage_);
        std::memcpy(storage_, other.storage_, sizeof storage_);
        std::memcpy(other.storage_, held, sizeof storage_);
    }
    return *this;
}

Region::~Region() {
    pixman_region32_fini(native());
}

Region& Region::unite(const DeviceRect& rect) {
    // An empty rectangle adds nothing, and skipping it keeps it away from the unsigned casts.
    if (!rect.isEmpty()) {
        checked(pixman_region32_union_rect(native(), native(), rect.x, rect.y,
                                           static_cast<unsigned>(rect.width),
                                           static_cast<unsigned>(rect.height)));
    }
    return *this;
}

Region& Region::unite(const Region& other) {
    checked(pixman_region32_union(native(), native(), other.native()));
    return *this;
}

Region& Region::intersect(const DeviceRect& rect) {
    // No empty check here: intersecting with an empty rectangle must empty the region, which
    // initRect's empty region does.
    withRect(native(), rect, pixman_region32_intersect);
    return *this;
}

Region& Region::intersect(const Region& other) {
    checked(pixman_region32_intersect(native(), native(), other.native()));
    return *this;
}

Region& Region::subtract(const DeviceRect& rect) {
    // Subtracting an empty rectangle changes nothing, so no temporary region is built for it.
    if (!rect.isEmpty()) {
        withRect(native(), rect, pixman_region32_subtract);
    }
    return *this;
}

Region& Region::subtract(const Region& other) {
    checked(pixman_region32_subtract(native(), native(), other.native()));
    return *this;
}

void Region::clear() {
    pixman_region32_clear(native());
}

bool Region::isEmpty() const {
    return !pixman_region32_not_empty(native());
}

bool Region::contains(int x, int y) const {
    return pixman_region32_contains_point(native(), x, y, nullptr);
}

bool Region::covers(const DeviceRect& rect) const {
    // Every region covers the empty rectangle, an empty region included.
    if (rect.isEmpty()) {
        return true;
    }
    const pixman_box32_t box{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
    // The box's x2 and y2 are exclusive; PIXMAN_REGION_IN means wholly inside, so a partly covered
    // rectangle gives false.
    return pixman_region32_contains_rectangle(native(), &box) == PIXMAN_REGION_IN;
}

DeviceRect Region::extents() const {
    const pixman_box32_t* box = pixman_region32_extents(native());
    return {box->x1, box->y1, box->x2 - box->x1, box->y2 - box->y1};
}

RegionRects Region::rects() const {
    int count = 0;
    // The boxes point into the region's own data, so the returned view holds only while the region
    // is unchanged.
    const pixman_box32_t* boxes = pixman_region32_rectangles(native(), &count);
    return {reinterpret_cast<const RegionRects::Box*>(boxes), static_cast<std::size_t>(count)};
}

long long Region::area() const {
    long long total = 0;
    for (const DeviceRect& r : rects()) {
        // pixman's rectangles never overlap, so the sum is the exact pixel count: rectangles of 10
        // by 5 and 3 by 4 give 62.
        total += static_cast<long long>(r.width) * r.height;
    }
    return total;
}

bool operator==(const Region& a, const Region& b) {
    return pixman_region32_equal(a.native(), b.native());
}

}  // namespace tev
