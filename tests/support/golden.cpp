/*
 * Both functions share one output folder: outputPath prefers the TEV_TEST_OUTPUT_DIR environment
 * variable over the build's default and creates the folder on every call, and matchesGolden sends
 * each actual and diff image there, while golden images are read from and written to
 * TEV_GOLDEN_DIR.
 */
#include "support/golden.hpp"

#include <cstdlib>
#include <filesystem>

#include "tev/testing.hpp"

namespace tev::testing {

std::string outputPath(const std::string& fileName) {
    const char* dir = std::getenv("TEV_TEST_OUTPUT_DIR");
    const std::filesystem::path folder = dir != nullptr ? dir : TEV_TEST_OUTPUT_DIR;
    std::filesystem::create_directories(folder);
    return (folder / fileName).string();
}

::testing::AssertionResult matchesGolden(const Surface& frame, const std::string& name) {
    const std::string goldenPath = std::string(TEV_GOLDEN_DIR) + "/" + name + ".png";
    const char* update = std::getenv("TEV_UPDATE_GOLDEN");
    // Only the exact value 1 rewrites the golden image; 0, true or an empty value fall through to
    // the comparison.
    if (update != nullptr && std::string(update) == "1") {
        frame.writePng(goldenPath);
        return ::testing::AssertionSuccess() << "golden image " << goldenPath << " updated";
    }
    if (!std::filesystem::exists(goldenPath)) {
        frame.writePng(outputPath(name + ".actual.png"));
        return ::testing::AssertionFailure()
               << "no golden image " << goldenPath << " (set TEV_UPDATE_GOLDEN=1 to create it)";
    }
    const ImageComparison comparison =
        compareWithPng(frame, goldenPath, outputPath(name + ".diff.png"));
    if (comparison) {
        return ::testing::AssertionSuccess();
    }
    frame.writePng(outputPath(name + ".actual.png"));
    return ::testing::AssertionFailure() << comparison.message;
}

}  // namespace tev::testing
