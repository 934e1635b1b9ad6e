/*
 * Reads PNG pictures into surfaces and compares a frame with one pixel for pixel. compareWithPng
 * loads its reference through loadPng, stops at a size mismatch before reading any pixel, and
 * otherwise counts the differing pixels, keeps the first one, and builds a message naming both
 * colors. A red-on-white diff picture is made only when pixels differ and a diff path was given.
 */
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "system/file_access.hpp"
#include "tev/runtime_error.hpp"
#include "tev/testing.hpp"

namespace tev::testing {

std::unique_ptr<Surface> loadPng(const std::string& path) {
    // libpng's simplified interface reads any kind of PNG into 32-bit BGRA, which on this
    // little-endian layout is a surface's own pixel: red in bits 16 to 23.
    // The file is opened by its UTF-8 name on every system, then handed to libpng.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(file_access::openStream(path, "rb"),
                                                               &std::fclose);
    if (file == nullptr) {
        throw RuntimeError("loadPng", "cannot read " + path + ": " + std::strerror(errno));
    }
    // The struct starts zeroed and carries the library version, as the simplified reading
    // interface requires before the header is read.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_stdio(&image, file.get()) == 0) {
        throw RuntimeError("loadPng", "cannot read " + path + ": " + image.message);
    }
    // The format is set after the header is read and before finishing, so the pixels arrive
    // converted to BGRA whatever the file held.
    image.format = PNG_FORMAT_BGRA;
    const int width = static_cast<int>(image.width);
    const int height = static_cast<int>(image.height);
    // The product is taken in std::size_t, not in int.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    // A row stride of 0 means rows packed at the image's width, which matches the width * 4 byte
    // stride given to the surface below.
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        throw RuntimeError("loadPng", "cannot read " + path + ": " + image.message);
    }
    auto surface = std::make_unique<Surface>(width, height);
    // The vector goes away on return, so its pixels are copied over their full bounds into the
    // surface that is returned.
    const Surface read(pixels.data(), width, height, width * 4);
    surface->copyFrom(read, Region(read.bounds()));
    return surface;
}

namespace {

std::string hexColor(std::uint32_t pixel) {
    char text[16];
    // Only the low 24 bits are kept: 0xFF112233 prints as "#112233".
    std::snprintf(text, sizeof text, "#%06X", pixel & 0xFFFFFFu);
    return text;
}

}  // namespace

ImageComparison compareWithPng(const Surface& frame, const std::string& pngPath,
                               const std::string& diffPath) {
    const std::unique_ptr<Surface> picture = loadPng(pngPath);
    ImageComparison result;
    // With the sizes different, only the message is set: matches stays false, differingPixels
    // stays 0 and firstDifference stays empty.
    if (picture->width() != frame.width() || picture->height() != frame.height()) {
        result.message = "the frame is " + std::to_string(frame.width()) + "x" +
                         std::to_string(frame.height()) + ", " + pngPath + " is " +
                         std::to_string(picture->width()) + "x" + std::to_string(picture->height());
        return result;
    }
    std::optional<Surface> diff;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            if (frame.pixel(x, y) == picture->pixel(x, y)) {
                continue;
            }
            // The post-increment makes only the first differing pixel record its position and
            // create the white diff surface, so a matching frame allocates no diff.
            if (result.differingPixels++ == 0) {
                result.firstDifference = DevicePixel{x, y};
                if (!diffPath.empty()) {
                    diff.emplace(frame.width(), frame.height(), Rgb{255, 255, 255});
                }
            }
            if (diff) {
                diff->fillRect({x, y, 1, 1}, {255, 0, 0}, Region(diff->bounds()));
            }
        }
    }
    if (result.differingPixels == 0) {
        result.matches = true;
        return result;
    }
    // Set whenever differingPixels is above zero, by the loop above.
    const DevicePixel first = *result.firstDifference;
    result.message = std::to_string(result.differingPixels) + " pixels differ from " + pngPath +
                     "; the first at (" + std::to_string(first.x) + ", " + std::to_string(first.y) +
                     "): " + hexColor(frame.pixel(first.x, first.y)) + " instead of " +
                     hexColor(picture->pixel(first.x, first.y));
    // Present only when a diff path was given and some pixel differed.
    if (diff) {
        diff->writePng(diffPath);
        result.message += "; the differing pixels are red in " + diffPath;
    }
    return result;
}

}  // namespace tev::testing
