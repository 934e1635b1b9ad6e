#include "support/golden.hpp"

#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "tev/runtime_error.hpp"

namespace tev::testing {

std::string outputPath(const std::string& fileName) {
    const char* dir = std::getenv("TEV_TEST_OUTPUT_DIR");
    const std::filesystem::path folder = dir != nullptr ? dir : TEV_TEST_OUTPUT_DIR;
    std::filesystem::create_directories(folder);
    return (folder / fileName).string();
}

std::unique_ptr<Surface> loadPng(const std::string& path) {
    // libpng's simplified interface reads any kind of PNG into 32-bit BGRA, which on this
    // little-endian layout is a surface's own pixel: red in bits 16 to 23.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        throw RuntimeError("loadPng", "cannot read " + path + ": " + image.message);
    }
    image.format = PNG_FORMAT_BGRA;
    const int width = static_cast<int>(image.width);
    const int height = static_cast<int>(image.height);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        throw RuntimeError("loadPng", "cannot read " + path + ": " + image.message);
    }
    auto surface = std::make_unique<Surface>(width, height);
    const Surface read(pixels.data(), width, height, width * 4);
    surface->copyFrom(read, Region(read.bounds()));
    return surface;
}

::testing::AssertionResult matchesGolden(const Surface& frame, const std::string& name) {
    const std::string goldenPath = std::string(TEV_GOLDEN_DIR) + "/" + name + ".png";
    const char* update = std::getenv("TEV_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") {
        frame.writePng(goldenPath);
        return ::testing::AssertionSuccess() << "golden image " << goldenPath << " updated";
    }
    if (!std::filesystem::exists(goldenPath)) {
        frame.writePng(outputPath(name + ".actual.png"));
        return ::testing::AssertionFailure()
               << "no golden image " << goldenPath << " (set TEV_UPDATE_GOLDEN=1 to create it)";
    }
    const std::unique_ptr<Surface> golden = loadPng(goldenPath);
    if (golden->width() != frame.width() || golden->height() != frame.height()) {
        frame.writePng(outputPath(name + ".actual.png"));
        return ::testing::AssertionFailure()
               << "size " << frame.width() << "x" << frame.height() << " differs from golden "
               << golden->width() << "x" << golden->height();
    }
    Surface diff(frame.width(), frame.height(), {255, 255, 255});
    long differing = 0;
    int firstX = -1;
    int firstY = -1;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            if (frame.pixel(x, y) != golden->pixel(x, y)) {
                if (differing++ == 0) {
                    firstX = x;
                    firstY = y;
                }
                diff.fillRect({x, y, 1, 1}, {255, 0, 0}, Region(diff.bounds()));
            }
        }
    }
    if (differing == 0) {
        return ::testing::AssertionSuccess();
    }
    frame.writePng(outputPath(name + ".actual.png"));
    diff.writePng(outputPath(name + ".diff.png"));
    char first[64];
    std::snprintf(first, sizeof first, "%06X", frame.pixel(firstX, firstY));
    char expected[64];
    std::snprintf(expected, sizeof expected, "%06X", golden->pixel(firstX, firstY));
    return ::testing::AssertionFailure()
           << differing << " pixels differ from " << goldenPath << "; the first at (" << firstX
           << ", " << firstY << "): #" << first << " instead of #" << expected << "; see "
           << outputPath(name + ".diff.png");
}

}  // namespace tev::testing
