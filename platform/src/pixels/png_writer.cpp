#include "pixels/png_writer.hpp"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "system/file_access.hpp"
#include "tev/runtime_error.hpp"
#include "tev/surface.hpp"

namespace tev {

namespace {

// The PNG file being written, and the system's reason when it could not be.
struct PngFile {
    std::FILE* file = nullptr;
    int error = 0;
    // libpng's own message when it gave up for a reason of its own.
    char message[200] = {};
};

void writeToPngFile(png_structp png, png_bytep data, png_size_t length) {
    auto& out = *static_cast<PngFile*>(png_get_io_ptr(png));
    if (std::fwrite(data, 1, length, out.file) != length) {
        out.error = errno != 0 ? errno : EIO;
        png_error(png, "write error");
    }
}

void flushPngFile(png_structp png) {
    auto& out = *static_cast<PngFile*>(png_get_io_ptr(png));
    if (std::fflush(out.file) != 0 && out.error == 0) {
        out.error = errno;
    }
}

void keepPngMessage(png_structp png, png_const_charp message) {
    auto& out = *static_cast<PngFile*>(png_get_error_ptr(png));
    std::snprintf(out.message, sizeof out.message, "%s", message);
    png_longjmp(png, 1);
}

// Writes width x height pixels as an 8-bit RGB PNG; row(y, bytes) fills row y's 3 * width
// bytes. libpng returns from its errors through longjmp, so nothing here owns anything that
// needs destroying: the caller keeps the row buffer. Answers whether the file was written.
bool writePngRows(PngFile& out, int width, int height, png_bytep rowBytes,
                  void (*row)(const void* context, int y, png_bytep bytes), const void* context) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &out, keepPngMessage, nullptr);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, writeToPngFile, flushPngFile);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        row(context, y, rowBytes);
        png_write_row(png, rowBytes);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// What the rows of an enlarged picture are made from.
struct ScaledRows {
    const std::uint32_t* pixels;
    std::ptrdiff_t wordsPerRow;
    int width;
    int scale;
};

// Row y of the picture: row y / scale of the surface, each pixel repeated scale times.
void scaledRow(const void* context, int y, png_bytep bytes) {
    const auto& rows = *static_cast<const ScaledRows*>(context);
    const std::uint32_t* source = rows.pixels + (y / rows.scale) * rows.wordsPerRow;
    for (int x = 0; x < rows.width; ++x) {
        const std::uint32_t value = source[x];
        for (int repeat = 0; repeat < rows.scale; ++repeat) {
            *bytes++ = static_cast<png_byte>(value >> 16);
            *bytes++ = static_cast<png_byte>(value >> 8);
            *bytes++ = static_cast<png_byte>(value);
        }
    }
}

}  // namespace

void writeSurfacePng(const Surface& surface, const std::string& path, int scale) {
    const int width = surface.width();
    const int height = surface.height();
    const ScaledRows rows{surface.data(), surface.bytesPerRow() / 4, width, scale};
    std::vector<png_byte> rowBytes(static_cast<std::size_t>(width) * scale * 3 + 1);
    PngFile out;
    out.file = file_access::openStream(path, "wb");
    if (out.file == nullptr) {
        throw RuntimeError("screenshot", "cannot write \"" + path + "\": " + std::strerror(errno));
    }
    const bool written =
        writePngRows(out, width * scale, height * scale, rowBytes.data(), scaledRow, &rows);
    if (std::fclose(out.file) != 0 && out.error == 0) {
        out.error = errno;
    }
    if (out.error != 0) {
        throw RuntimeError("screenshot",
                           "cannot write \"" + path + "\": " + std::strerror(out.error));
    }
    if (!written) {
        throw RuntimeError("screenshot",
                           "cannot write \"" + path +
                               "\": " + (out.message[0] != '\0' ? out.message : "out of memory"));
    }
}

}  // namespace tev
