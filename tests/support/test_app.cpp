/*
 * Color printing for GoogleTest, delegating the text to testing::describe.
 */
#include "support/test_app.hpp"

namespace tev {
void PrintTo(const Rgb& color, std::ostream* out) {
    *out << testing::describe(color);
}
}  // namespace tev
