// Build-time tool: writes a Windows icon file (.ico) that holds PNG pictures as they are, one
// entry a picture, for a program's icon resource.
//
//   png_to_ico OUTPUT.ico FILE.png [FILE.png ...]

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Picture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<char> bytes;
};

std::uint32_t bigEndian32(const std::vector<char>& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

// A PNG file's bytes and its size, read from its header chunk (IHDR, right after the signature).
bool readPicture(const std::string& path, Picture& picture) {
    std::ifstream in(path, std::ios::binary);
    picture.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (picture.bytes.size() < 24 ||
        !std::equal(std::begin(kSignature), std::end(kSignature), picture.bytes.begin(),
                    [](unsigned char a, char b) { return a == static_cast<unsigned char>(b); }) ||
        std::string(picture.bytes.data() + 12, 4) != "IHDR") {
        std::cerr << "png_to_ico: " << path << " is not a PNG picture\n";
        return false;
    }
    picture.width = bigEndian32(picture.bytes, 16);
    picture.height = bigEndian32(picture.bytes, 20);
    if (picture.width == 0 || picture.width > 256 || picture.height == 0 || picture.height > 256) {
        std::cerr << "png_to_ico: " << path << " is larger than an icon (256 x 256 at most)\n";
        return false;
    }
    return true;
}

void put16(std::ostream& out, std::uint32_t value) {
    out.put(static_cast<char>(value & 0xFF));
    out.put(static_cast<char>((value >> 8) & 0xFF));
}

void put32(std::ostream& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: png_to_ico OUTPUT.ico FILE.png [FILE.png ...]\n";
        return 2;
    }
    std::vector<Picture> pictures(static_cast<std::size_t>(argc - 2));
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        if (!readPicture(argv[i + 2], pictures[i])) {
            return 1;
        }
    }
    std::ofstream out(argv[1], std::ios::binary);
    // The directory: reserved, type 1 (icon), the number of entries; then an entry a picture
    // (width and height, 0 for 256; no palette; one plane of 32 bits; the size and place of its
    // bytes), then the pictures.
    put16(out, 0);
    put16(out, 1);
    put16(out, static_cast<std::uint32_t>(pictures.size()));
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(pictures.size());
    for (const Picture& picture : pictures) {
        out.put(static_cast<char>(picture.width == 256 ? 0 : picture.width));
        out.put(static_cast<char>(picture.height == 256 ? 0 : picture.height));
        out.put(0);
        out.put(0);
        put16(out, 1);
        put16(out, 32);
        put32(out, static_cast<std::uint32_t>(picture.bytes.size()));
        put32(out, offset);
        offset += static_cast<std::uint32_t>(picture.bytes.size());
    }
    for (const Picture& picture : pictures) {
        out.write(picture.bytes.data(), static_cast<std::streamsize>(picture.bytes.size()));
    }
    out.close();
    if (!out) {
        std::cerr << "png_to_ico: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
