// Compares a screenshot with the expected picture, pixel by pixel:
//
//     check_screenshot ACTUAL.png EXPECTED.png [DIFF.png]
//
// Exit status 0 when every pixel matches. On a mismatch it names the first differing pixel
// and the number of differing pixels, and writes DIFF.png: the expected picture faded, with
// every differing pixel in red. With TEV_UPDATE_GOLDEN=1 it copies ACTUAL over EXPECTED
// instead, after an intended change of the look: look at the new picture before committing.

#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A picture as opaque colors, 0xRRGGBB, row after row.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * width + x] & 0xFFFFFFu;
    }
};

// libpng's simplified interface reads any kind of PNG into 32-bit BGRA: on this little-endian
// layout one word is 0xAARRGGBB.
Picture loadPng(const char* path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Picture picture;
    if (png_image_begin_read_from_file(&image, path) != 0) {
        image.format = PNG_FORMAT_BGRA;
        picture.width = static_cast<int>(image.width);
        picture.height = static_cast<int>(image.height);
        picture.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
        if (png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr) != 0) {
            return picture;
        }
    }
    std::cerr << "check_screenshot: cannot read " << path << ": " << image.message << "\n";
    png_image_free(&image);
    std::exit(2);
}

bool writePng(const Picture& picture, const char* path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_BGRA;
    std::vector<std::uint32_t> opaque = picture.pixels;
    for (std::uint32_t& pixel : opaque) {
        pixel |= 0xFF000000u;
    }
    return png_image_write_to_file(&image, path, 0, opaque.data(), 0, nullptr) != 0;
}

std::string describe(std::uint32_t color) {
    std::ostringstream text;
    text << "(" << (color >> 16) << ", " << ((color >> 8) & 0xFF) << ", " << (color & 0xFF) << ")";
    return text.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::cerr << "usage: check_screenshot ACTUAL.png EXPECTED.png [DIFF.png]\n";
        return 2;
    }
    const char* actualPath = argv[1];
    const char* expectedPath = argv[2];

    const Picture actual = loadPng(actualPath);
    if (const char* update = std::getenv("TEV_UPDATE_GOLDEN");
        update != nullptr && std::string_view(update) == "1") {
        if (!writePng(actual, expectedPath)) {
            std::cerr << "check_screenshot: cannot write " << expectedPath << "\n";
            return 2;
        }
        std::cout << "updated " << expectedPath << "\n";
        return 0;
    }
    const Picture expected = loadPng(expectedPath);

    const int width = expected.width;
    const int height = expected.height;
    if (actual.width != width || actual.height != height) {
        std::cerr << "check_screenshot: " << actualPath << " is " << actual.width << " x "
                  << actual.height << " pixels, " << expectedPath << " is " << width << " x "
                  << height << "\n";
        return 1;
    }

    Picture diff{width, height, std::vector<std::uint32_t>(expected.pixels.size())};
    long differing = 0;
    for (int y = 0; y < height; ++y) {
        std::uint32_t* diffRow = diff.pixels.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t want = expected.at(x, y);
            const std::uint32_t got = actual.at(x, y);
            if (want == got) {
                // Faded to a quarter of its contrast, so the red marks stand out.
                const auto fade = [](std::uint32_t c) { return 192 + (c & 0xFF) / 4; };
                diffRow[x] = fade(want >> 16) << 16 | fade(want >> 8) << 8 | fade(want);
                continue;
            }
            diffRow[x] = 0xFF0000u;
            if (differing++ == 0) {
                std::cerr << "check_screenshot: first differing pixel at (" << x << ", " << y
                          << "): actual " << describe(got) << ", expected " << describe(want)
                          << "\n";
            }
        }
    }
    if (differing == 0) {
        std::cout << actualPath << " matches " << expectedPath << "\n";
        return 0;
    }
    std::cerr << "check_screenshot: " << differing << " pixels differ";
    if (argc == 4) {
        writePng(diff, argv[3]);
        std::cerr << "; differing pixels in red: " << argv[3];
    }
    std::cerr << "\n";
    return 1;
}
