// The color mixer program: the platform's start-up runs Main (slidrgb.cpp).
#include "slidrgb.hpp"
#include "tev/run_application.hpp"
#include "tev/version.hpp"

// The mixer comes with the library and carries its version.
static const tev::ProgramVersion programVersion{"slidrgb", tev::Version};

int main(int argc, char** argv) {
    return tev::runApplication(argc, argv, Main);
}
