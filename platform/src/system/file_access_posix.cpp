/*
 * The POSIX form of the file operations: names go to the system as they are, since it takes bytes,
 * and each call hands back the system's own result and errno.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "system/file_access.hpp"

namespace tev::file_access {

std::FILE* openStream(const std::string& path, const char* mode) {
    return std::fopen(path.c_str(), mode);
}

int openForReading(const std::string& path) {
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

bool isFolder(int descriptor) {
    struct stat status {};
    return ::fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode);
}

long long readSome(int descriptor, char* bytes, std::size_t size) {
    for (;;) {
        const ssize_t count = ::read(descriptor, bytes, size);
        // A read cut short by a signal is tried again; any other failure returns -1 with errno as
        // the read left it.
        if (count >= 0 || errno != EINTR) {
            return count;
        }
    }
}

void close(int descriptor) {
    ::close(descriptor);
}

bool takeByte(int descriptor) {
    char byte = 0;
    return descriptor >= 0 && ::read(descriptor, &byte, 1) == 1;
}

}  // namespace tev::file_access
