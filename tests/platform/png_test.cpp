#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/golden.hpp"
#include "tev/surface.hpp"

namespace tev {
namespace {

// A PNG written at any scale reads back as the surface's pixels, each repeated scale x scale
// times; the unused top byte of a pixel never shows.
TEST(PngTest, ReadsBackAsTheSurfaceEnlarged) {
    constexpr int kWidth = 7;
    constexpr int kHeight = 5;
    std::vector<std::uint32_t> pixels(kWidth * kHeight);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // Every channel differs between neighbours, and the top byte holds noise.
        pixels[i] = static_cast<std::uint32_t>((i * 0x9E3779B9u) ^ (i << 28));
    }
    const Surface surface(pixels.data(), kWidth, kHeight, kWidth * 4);
    for (const int scale : {1, 2, 3, 8}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        const std::string path = testing::outputPath("png-scale-" + std::to_string(scale) + ".png");
        surface.writePng(path, scale);
        const std::unique_ptr<Surface> read = testing::loadPng(path);
        ASSERT_EQ(read->width(), kWidth * scale);
        ASSERT_EQ(read->height(), kHeight * scale);
        for (int y = 0; y < read->height(); ++y) {
            for (int x = 0; x < read->width(); ++x) {
                ASSERT_EQ(read->pixel(x, y), surface.pixel(x / scale, y / scale))
                    << "at (" << x << ", " << y << ")";
            }
        }
    }
}

}  // namespace
}  // namespace tev
