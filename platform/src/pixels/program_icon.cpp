/*
 * Holds the images given to the latest ProgramIcon in one static span, which programIcon()
 * returns; it is empty until one is made.
 */
#include "tev/program_icon.hpp"

namespace tev {

namespace {

std::span<const IconImage>& declaredIcon() {
    static std::span<const IconImage> images;
    return images;
}

}  // namespace

ProgramIcon::ProgramIcon(std::span<const IconImage> images) {
    declaredIcon() = images;
}

std::span<const IconImage> programIcon() {
    return declaredIcon();
}

}  // namespace tev
