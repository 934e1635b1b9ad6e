#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// The few file operations the platform needs that the C++ library does not give portably: file
// names are UTF-8 on every system (Windows takes them as UTF-16), and a file read straight from
// its descriptor reports the system's reason when a read fails. One implementation per system
// (file_access_posix.cpp, file_access_windows.cpp); the platform's code calls only these.
namespace tev::file_access {

// std::fopen for a UTF-8 file name; nullptr with errno set when the file cannot be opened.
std::FILE* openStream(const std::string& path, const char* mode);

// A descriptor open for reading, or -1 with errno set.
int openForReading(const std::string& path);
// Whether the descriptor is a folder (which opens, on some systems, but does not read).
bool isFolder(int descriptor);
// Up to `size` bytes: the count, 0 at the end, -1 with errno set on an error.
long long readSome(int descriptor, char* bytes, std::size_t size);
void close(int descriptor);

// Reads one byte from a descriptor that does not block: whether there was one.
bool takeByte(int descriptor);

}  // namespace tev::file_access
