/*
 * Sends descriptor 2 into a temporary file while the object lives, and keeps a duplicate of the
 * real stderr in a shared atomic so that handlers can still reach it. restore() puts stderr back,
 * and restoreAndRead() then reads the file back as one line.
 */
#include "stderr_capture.hpp"

#include <unistd.h>

#include <atomic>

namespace tev {

namespace {

// The descriptor that holds the program's stderr while a capture is active, else -1.
std::atomic<int> gSavedStderr{-1};

}  // namespace

int StderrCapture::realStderr() {
    const int saved = gSavedStderr.load();
    return saved >= 0 ? saved : STDERR_FILENO;
}

StderrCapture::StderrCapture() : file_(std::tmpfile()) {
    // Text already buffered goes to the real stderr, not into the capture.
    std::fflush(stderr);
    if (file_ != nullptr) {
        saved_ = ::dup(STDERR_FILENO);
        if (saved_ >= 0) {
            gSavedStderr.store(saved_);
            ::dup2(::fileno(file_), STDERR_FILENO);
        }
    }
}

StderrCapture::~StderrCapture() {
    restore();
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

void StderrCapture::restore() {
    if (saved_ >= 0) {
        // The buffered text goes into the file before the descriptor is swapped back.
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        // Cleared before the close, so realStderr() never hands out a descriptor that was just
        // closed.
        gSavedStderr.store(-1);
        ::close(saved_);
        saved_ = -1;
    }
}

std::string StderrCapture::restoreAndRead() {
    restore();
    std::string text;
    if (file_ == nullptr) {
        return text;
    }
    std::rewind(file_);
    for (int c; (c = std::fgetc(file_)) != EOF;) {
        text += c == '\n' || c == '\r' ? ' ' : static_cast<char>(c);
    }
    // A final newline became a space and is dropped here: "refused\n" gives "refused".
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

}  // namespace tev
