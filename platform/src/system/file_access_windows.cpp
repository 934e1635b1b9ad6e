#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <climits>
#include <string>

#include "system/file_access.hpp"

namespace tev::file_access {

namespace {

// The UTF-16 form of a UTF-8 name; bytes that are not UTF-8 are an error (EINVAL), as no file
// can have such a name.
bool toWide(const std::string& text, std::wstring& wide) {
    if (text.empty()) {
        wide.clear();
        return true;
    }
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                           static_cast<int>(text.size()), nullptr, 0);
    if (length <= 0) {
        return false;
    }
    wide.resize(static_cast<std::size_t>(length));
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                        wide.data(), length);
    return true;
}

}  // namespace

std::FILE* openStream(const std::string& path, const char* mode) {
    std::wstring widePath;
    std::wstring wideMode;
    if (!toWide(path, widePath) || !toWide(mode, wideMode)) {
        errno = EINVAL;
        return nullptr;
    }
    return _wfopen(widePath.c_str(), wideMode.c_str());
}

int openForReading(const std::string& path) {
    std::wstring widePath;
    if (!toWide(path, widePath)) {
        errno = EINVAL;
        return -1;
    }
    const int descriptor = _wopen(widePath.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (descriptor < 0 && errno == EACCES) {
        // Windows refuses to open a folder as a file, with "permission denied"; say what it is.
        const DWORD attributes = GetFileAttributesW(widePath.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            errno = EISDIR;
        }
    }
    return descriptor;
}

bool isFolder(int descriptor) {
    struct _stat64 status {};
    return _fstat64(descriptor, &status) == 0 && (status.st_mode & _S_IFDIR) != 0;
}

long long readSome(int descriptor, char* bytes, std::size_t size) {
    const unsigned int count = size > INT_MAX ? INT_MAX : static_cast<unsigned int>(size);
    return _read(descriptor, bytes, count);
}

void close(int descriptor) {
    _close(descriptor);
}

bool takeByte(int descriptor) {
    if (descriptor < 0) {
        return false;
    }
    // A pipe's read would wait for a byte: it reads only one already there.
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    DWORD waiting = 0;
    if (PeekNamedPipe(handle, nullptr, 0, nullptr, &waiting, nullptr) && waiting == 0) {
        return false;
    }
    char byte = 0;
    return _read(descriptor, &byte, 1) == 1;
}

}  // namespace tev::file_access
