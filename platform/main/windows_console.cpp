/*
 * Turns the Windows command line into UTF-8 words and routes the program's standard output and
 * error. They go to the handles it already has, else to the parent's console, else into a buffer
 * shown in a message box when WindowsMessages ends. setStatus, called before that, picks the box's
 * icon.
 */
#include "windows_console.hpp"

#include <windows.h>

#include <cstdio>
#include <iostream>

namespace tev {

namespace {

std::string toUtf8(const wchar_t* text) {
    // With -1 the length counts the terminating zero, so 1 or less means an empty or unconvertible
    // string; the zero is trimmed after the copy.
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1) {
        return {};
    }
    std::string bytes(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), length, nullptr, nullptr);
    bytes.resize(static_cast<std::size_t>(length - 1));
    return bytes;
}

std::wstring toWide(const std::string& text) {
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
    if (length > 0) {
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                            length);
    }
    return wide;
}

bool hasHandle(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

}  // namespace

std::vector<std::string> utf8Arguments(int argc, const char* const* argv) {
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    // The system's words are used only when their count matches argc, taken as a sign that argv is
    // main's own; otherwise argv is copied, with null entries as empty strings.
    if (wide != nullptr && count == argc && argc > 0) {
        for (int i = 0; i < count; ++i) {
            arguments.push_back(toUtf8(wide[i]));
        }
    } else {
        for (int i = 0; i < argc; ++i) {
            arguments.emplace_back(argv[i] != nullptr ? argv[i] : "");
        }
    }
    LocalFree(wide);
    return arguments;
}

WindowsMessages::WindowsMessages(std::string title) : title_(std::move(title)) {
    if (hasHandle(STD_ERROR_HANDLE)) {
        return;
    }
    // Reopening the C streams on CONOUT$ and clearing the C++ streams' failure state lets later
    // output reach the parent's console.
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        std::FILE* reopened = nullptr;
        freopen_s(&reopened, "CONOUT$", "w", stdout);
        freopen_s(&reopened, "CONOUT$", "w", stderr);
        std::cout.clear();
        std::cerr.clear();
        return;
    }
    // No console anywhere: what the program would print is shown when it ends.
    kept_ = std::make_unique<std::ostringstream>();
    // Both streams share one buffer, so the box shows messages in the order they were written; the
    // destructor puts the old buffers back.
    previousErr_ = std::cerr.rdbuf(kept_->rdbuf());
    previousOut_ = std::cout.rdbuf(kept_->rdbuf());
}

WindowsMessages::~WindowsMessages() {
    if (!kept_) {
        return;
    }
    std::cerr.rdbuf(previousErr_);
    std::cout.rdbuf(previousOut_);
    if (const std::string text = kept_->str(); !text.empty()) {
        MessageBoxW(nullptr, toWide(text).c_str(), toWide(title_).c_str(),
                    MB_OK | (status_ == 0 ? MB_ICONINFORMATION : MB_ICONERROR));
    }
}

}  // namespace tev
