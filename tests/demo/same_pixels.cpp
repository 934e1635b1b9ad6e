// same_pixels ACTUAL.png EXPECTED.png DIFF.png: status 0 when the two pictures have the same
// size and the same pixels; otherwise one line that says where they differ (and a picture of
// the differences in DIFF.png), status 1.
#include <exception>
#include <iostream>

#include "tev/surface.hpp"
#include "tev/testing.hpp"

int main(int argc, char** argv) {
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
