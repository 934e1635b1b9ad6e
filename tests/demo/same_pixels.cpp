// same_pixels ACTUAL.png EXPECTED.png DIFF.png: status 0 when the two pictures have the same
// size and the same pixels; otherwise one line that says where they differ (and a picture of
// the differences in DIFF.png), status 1.
#include <exception>
#include <iostream>

#include "tev/surface.hpp"
#include "tev/testing.hpp"

#ifdef _WIN32
#include <windows.h>

#include <string>
#include <vector>

// The arguments as UTF-8 from the system's UTF-16 command line, as the platform reads file
// names on Windows (main's own are in the system's code page).
std::vector<std::string> utf8Arguments() {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) {
        const int length =
            WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string bytes(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
        WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, bytes.data(), length, nullptr, nullptr);
        bytes.resize(bytes.size() - 1);
        arguments.push_back(bytes);
    }
    LocalFree(wide);
    return arguments;
}
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
    const std::vector<std::string> arguments = utf8Arguments();
    std::vector<char*> words;
    for (const std::string& argument : arguments) {
        words.push_back(const_cast<char*>(argument.c_str()));
    }
    argc = static_cast<int>(words.size());
    argv = words.data();
#endif
    if (argc != 4) {
        std::cerr << "usage: same_pixels ACTUAL.png EXPECTED.png DIFF.png\n";
        return 2;
    }
    try {
        const auto actual = tev::testing::loadPng(argv[1]);
        const tev::testing::ImageComparison comparison =
            tev::testing::compareWithPng(*actual, argv[2], argv[3]);
        if (!comparison) {
            std::cerr << argv[1] << ": " << comparison.message << "\n";
            return 1;
        }
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "same_pixels: " << error.what() << "\n";
        return 1;
    }
}
