// Writes a picture as a PNG file, for images a person looks at (screenshots).
#pragma once

#include <cstdint>
#include <filesystem>

namespace testsupport {

// Pixels as 0xAARRGGBB values, rows top first; written as RGB. False when it cannot be
// encoded or written.
bool WritePngFile(const std::filesystem::path& path, const uint32_t* pixels, int width, int height);

}  // namespace testsupport
