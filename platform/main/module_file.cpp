/*
 * Opens a module file and checks it before the dynamic loader sees it. Owner and mode come from
 * fstat; the ELF file header, program headers and section headers are read with pread and measured
 * against the file's size. Every refusal goes through refuse as a ModuleFileError that starts with
 * the path. The constructor runs the checks in order on one descriptor and closes it on any throw.
 * loadPath then names that same descriptor, so the loader maps the file that was checked.
 */
#include "module_file.hpp"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <utility>

namespace tev {

namespace {

using FileHeader = ElfW(Ehdr);
using ProgramHeader = ElfW(Phdr);
using SectionHeader = ElfW(Shdr);
// The class and byte order of the running program, which a loadable module must share.
constexpr unsigned char kOwnClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned char kOwnByteOrder = ELFDATA2LSB;
#else
constexpr unsigned char kOwnByteOrder = ELFDATA2MSB;
#endif

[[noreturn]] void refuse(const std::string& path, const std::string& reason) {
    throw ModuleFileError(path + ": " + reason);
}

// Reads exactly sizeof(T) bytes at `offset`, or refuses the file as cut short.
template <typename T>
T readAt(int descriptor, std::uint64_t offset, const std::string& path) {
    // pread may return fewer bytes than asked, so the loop reads until sizeof(T) bytes are in,
    // retrying an interrupted call. It leaves the descriptor's file offset unchanged.
    T value;
    std::size_t done = 0;
    while (done < sizeof(T)) {
        const ssize_t got = ::pread(descriptor, reinterpret_cast<char*>(&value) + done,
                                    sizeof(T) - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            refuse(path, std::string("cannot read it: ") + std::strerror(errno));
        }
        // Zero bytes means end of file: the headers claim more bytes than the file holds.
        if (got == 0) {
            refuse(path, "the file is cut short (its ELF headers reach past its end)");
        }
        done += static_cast<std::size_t>(got);
    }
    return value;
}

// The end of `count` entries of `entrySize` bytes from `offset`, refusing the file when they
// reach past `fileSize` (no sum here can overflow: each term is checked against the size).
void expectInside(std::uint64_t offset, std::uint64_t length, std::uint64_t fileSize,
                  const std::string& path, const char* what) {
    // Two comparisons and a subtraction, with no addition that could wrap. With offset 100, length
    // 50 and a 120-byte file, 50 > 20 refuses the file.
    if (offset > fileSize || length > fileSize - offset) {
        refuse(path, std::string("the file is cut short: its ") + what + " end at byte " +
                         std::to_string(offset + length) + " but the file has " +
                         std::to_string(fileSize) + " bytes");
    }
}

void checkOwnerAndMode(const struct stat& status, const std::string& path) {
    if (!S_ISREG(status.st_mode)) {
        refuse(path, "not a regular file");
    }
    const uid_t user = ::geteuid();
    // Files owned by root or by the effective user pass; any other owner is refused, whatever the
    // mode.
    if (status.st_uid != 0 && status.st_uid != user) {
        refuse(path, "owned by user " + std::to_string(status.st_uid) +
                         ", neither root nor the user running the program");
    }
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        // The permission bits print as three octal digits for owner, group and others: mode 0664
        // prints as 664.
        refuse(path, "writable by other users (mode " + std::to_string((status.st_mode >> 6) & 7) +
                         std::to_string((status.st_mode >> 3) & 7) +
                         std::to_string(status.st_mode & 7) + ")");
    }
}

void checkElfLayout(int descriptor, std::uint64_t fileSize, const std::string& path) {
    // A file shorter than the header is refused before any read, so the header read below cannot
    // find the file cut short.
    if (fileSize < sizeof(FileHeader)) {
        refuse(path, fileSize == 0 ? "the file is empty"
                                   : "the file is cut short (shorter than an ELF header)");
    }
    const auto header = readAt<FileHeader>(descriptor, 0, path);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) {
        refuse(path, "not an ELF file");
    }
    if (header.e_ident[EI_CLASS] != kOwnClass || header.e_ident[EI_DATA] != kOwnByteOrder ||
        header.e_type != ET_DYN) {
        refuse(path, "not a shared object for this machine");
    }
    // An entry size other than this machine's would make the stride below wrong, so it is refused
    // rather than used.
    if (header.e_phnum == 0 || header.e_phentsize != sizeof(ProgramHeader)) {
        refuse(path, "its ELF program headers are missing or malformed");
    }
    // e_phnum is widened to 64 bits before the multiply, so the product cannot wrap.
    expectInside(header.e_phoff, std::uint64_t{header.e_phnum} * sizeof(ProgramHeader), fileSize,
                 path, "program headers");
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        const auto segment = readAt<ProgramHeader>(
            descriptor, header.e_phoff + std::uint64_t{i} * sizeof(ProgramHeader), path);
        // Only loadable segments are measured, as those are the parts the loader maps from the
        // file.
        if (segment.p_type == PT_LOAD) {
            expectInside(segment.p_offset, segment.p_filesz, fileSize, path, "loaded segments");
        }
    }
    // A zero offset means the file has no section header table, and there is nothing to measure.
    if (header.e_shoff != 0) {
        if (header.e_shentsize != sizeof(SectionHeader)) {
            refuse(path, "its ELF section headers are malformed");
        }
        std::uint64_t sections = header.e_shnum;
        if (sections == 0) {
            // More sections than the header's field holds: the count is in the first entry.
            expectInside(header.e_shoff, sizeof(SectionHeader), fileSize, path, "section headers");
            sections = readAt<SectionHeader>(descriptor, header.e_shoff, path).sh_size;
        }
        // This test comes before the multiply, so a huge count cannot wrap the product. For
        // example, 1000 entries of 64 bytes in a 4096-byte file fail here, since 1000 > 64.
        if (sections > fileSize / sizeof(SectionHeader)) {
            refuse(path, "the file is cut short: it has fewer bytes than its section headers");
        }
        expectInside(header.e_shoff, sections * sizeof(SectionHeader), fileSize, path,
                     "section headers");
    }
}

}  // namespace

ModuleFile::ModuleFile(std::string path) : path_(std::move(path)) {
    // O_NONBLOCK keeps open from waiting on a FIFO at the path; the S_ISREG check then refuses it.
    descriptor_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (descriptor_ < 0) {
        refuse(path_, std::strerror(errno));
    }
    // A throwing constructor runs no destructor, so the catch closes the descriptor before
    // rethrowing.
    try {
        struct stat status {};
        if (::fstat(descriptor_, &status) != 0) {
            refuse(path_, std::strerror(errno));
        }
        checkOwnerAndMode(status, path_);
        checkElfLayout(descriptor_, static_cast<std::uint64_t>(status.st_size), path_);
    } catch (...) {
        ::close(descriptor_);
        throw;
    }
}

ModuleFile::~ModuleFile() {
    ::close(descriptor_);
}

std::string ModuleFile::loadPath() const {
    // The descriptor stays open for the object's life, so this name keeps pointing at the checked
    // file even if the path is later replaced.
    const std::string throughDescriptor = "/proc/self/fd/" + std::to_string(descriptor_);
    std::error_code error;
    // exists reports through `error` instead of throwing, so a missing /proc falls back to the
    // plain path.
    if (std::filesystem::exists(throughDescriptor, error)) {
        return throughDescriptor;
    }
    return path_;
}

}  // namespace tev
