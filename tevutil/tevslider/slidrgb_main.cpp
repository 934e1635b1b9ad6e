// The color mixer program: the platform's start-up runs Main (slidrgb.cpp).
#include <span>

#include "slidrgb.hpp"
#include "tev/program_icon.hpp"
#include "tev/run_application.hpp"
#include "tev/version.hpp"

// The mixer comes with the library and carries its version.
static const tev::ProgramVersion programVersion{"slidrgb", tev::Version};

// The package's icon in a few sizes (slidrgb_icon.cpp, generated at build time), for the
// window's icon on the desktop.
std::span<const tev::IconImage> slidrgbIconImages();
static const tev::ProgramIcon programIcon{slidrgbIconImages()};

int main(int argc, char** argv) {
    return tev::runApplication(argc, argv, Main);
}
