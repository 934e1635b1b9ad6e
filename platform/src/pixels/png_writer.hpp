#pragma once

#include <string>

namespace tev {

class Surface;

// Writes the surface as an 8-bit RGB PNG file, each pixel enlarged to scale x scale pixels.
// Raises a RuntimeError that names the file and the reason when it cannot be written.
void writeSurfacePng(const Surface& surface, const std::string& path, int scale);

}  // namespace tev
