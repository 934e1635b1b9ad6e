// The mixer's window icon: built into the program from the pictures of the package's icon, in
// each size, and those pictures still what the icon's SVG source renders to.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "support/child_process.hpp"
#include "tev/program_icon.hpp"

std::span<const tev::IconImage> slidrgbIconImages();

namespace tev {
namespace {

using std::chrono::seconds;

// A PNG's pixels as 0xAARRGGBB words, alpha not premultiplied; empty when it cannot be read.
std::vector<std::uint32_t> readArgb(const std::string& path, int& width, int& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        return {};
    }
    image.format = PNG_FORMAT_BGRA;
    std::vector<std::uint8_t> bytes(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr) == 0) {
        return {};
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    std::vector<std::uint32_t> argb;
    for (std::size_t at = 0; at + 3 < bytes.size(); at += 4) {
        argb.push_back(std::uint32_t{bytes[at + 3]} << 24 | std::uint32_t{bytes[at + 2]} << 16 |
                       std::uint32_t{bytes[at + 1]} << 8 | bytes[at]);
    }
    return argb;
}

std::string picturePath(int size) {
    return std::string(TEV_ICON_DIR) + "/slidrgb-" + std::to_string(size) + ".png";
}

TEST(WindowIcon, IsThePackagesIconInEachSize) {
    const std::span<const IconImage> images = slidrgbIconImages();
    ASSERT_EQ(images.size(), 4u);
    const int sizes[] = {16, 32, 48, 64};
    for (std::size_t i = 0; i < images.size(); ++i) {
        const IconImage& image = images[i];
        int width = 0;
        int height = 0;
        const std::vector<std::uint32_t> picture = readArgb(picturePath(sizes[i]), width, height);
        ASSERT_EQ(image.width, sizes[i]);
        ASSERT_EQ(image.height, sizes[i]);
        ASSERT_EQ(width, sizes[i]) << picturePath(sizes[i]);
        ASSERT_EQ(height, sizes[i]) << picturePath(sizes[i]);
        EXPECT_TRUE(std::equal(picture.begin(), picture.end(), image.argb)) << sizes[i];
        // Not an empty picture: its middle is opaque.
        EXPECT_EQ(image.argb[(sizes[i] / 2) * sizes[i] + sizes[i] / 2] >> 24, 0xFFu) << sizes[i];
    }
}

// The pictures are rendered once from the SVG and kept with the sources, so that building the
// program needs no SVG renderer; they must not drift from the SVG.
TEST(WindowIcon, PicturesMatchTheSvgSource) {
    if (std::system("command -v rsvg-convert >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "rsvg-convert is not installed (Debian package librsvg2-bin)";
    }
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tev-icon-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    for (const int size : {16, 32, 48, 64}) {
        const std::string rendered = (folder / (std::to_string(size) + ".png")).string();
        const testing::ProcessResult result = testing::runProcess(
            {"/bin/sh", "-c",
             "exec rsvg-convert --width " + std::to_string(size) + " --height " +
                 std::to_string(size) + " --output '" + rendered + "' '" + TEV_ICON_SVG + "'"},
            {}, seconds(30));
        ASSERT_TRUE(result.exited && result.exitStatus == 0) << result.describe();
        int width = 0;
        int height = 0;
        int keptWidth = 0;
        int keptHeight = 0;
        EXPECT_EQ(readArgb(rendered, width, height),
                  readArgb(picturePath(size), keptWidth, keptHeight))
            << "desktop/icons/slidrgb-" << size
            << ".png differs from the SVG; render it again with rsvg-convert";
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tev
