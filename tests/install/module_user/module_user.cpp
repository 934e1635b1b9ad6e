// Prints the files of the SDL backend's module that this process has mapped, one a line, as
// the kernel names them; start-up has loaded the backend before Main runs.
#include <fstream>
#include <iostream>
#include <set>
#include <string>

void Main() {
    std::ifstream maps("/proc/self/maps");
    std::set<std::string> files;
    for (std::string line; std::getline(maps, line);) {
        const auto slash = line.find('/');
        if (slash != std::string::npos && line.find("libtev_sdl") != std::string::npos) {
            files.insert(line.substr(slash));
        }
    }
    for (const std::string& file : files) {
        std::cout << file << "\n";
    }
}
