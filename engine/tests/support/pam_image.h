// RGBA images in the PAM format for golden-image tests, and the comparison with a stored
// golden. On a mismatch the actual image and a difference image (differing pixels red,
// the rest a faded copy) go to $VEMO_ARTIFACT_DIR, or else to a new temporary folder, and
// their paths are printed. With VEMO_UPDATE_GOLDENS=1 a comparison writes the golden instead.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

struct PamImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // 4 bytes a pixel, rows top first

  bool operator==(const PamImage&) const = default;

  // From 32-bit words 0xAARRGGBB.
  static PamImage FromArgb(const uint32_t* pixels, int width, int height) {
    PamImage image{width, height, {}};
    image.rgba.reserve(size_t(width) * height * 4);
    for (size_t i = 0; i < size_t(width) * height; ++i) {
      const uint32_t p = pixels[i];
      image.rgba.insert(image.rgba.end(),
                        {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24)});
    }
    return image;
  }
};

inline bool WritePam(const std::filesystem::path& path, const PamImage& image) {
  std::ofstream out(path, std::ios::binary);
  out << "P7\nWIDTH " << image.width << "\nHEIGHT " << image.height
      << "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
  out.write(reinterpret_cast<const char*>(image.rgba.data()),
            static_cast<std::streamsize>(image.rgba.size()));
  return static_cast<bool>(out);
}

// Only the form WritePam writes: depth 4, maximum 255.
inline std::optional<PamImage> ReadPam(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  if (!std::getline(in, line) || line != "P7") return std::nullopt;
  PamImage image;
  int depth = 0, maxval = 0;
  while (std::getline(in, line) && line != "ENDHDR") {
    std::istringstream fields(line);
    std::string key;
    fields >> key;
    if (key == "WIDTH") fields >> image.width;
    if (key == "HEIGHT") fields >> image.height;
    if (key == "DEPTH") fields >> depth;
    if (key == "MAXVAL") fields >> maxval;
  }
  if (line != "ENDHDR" || depth != 4 || maxval != 255 || image.width <= 0 || image.height <= 0 ||
      image.width > 4096 || image.height > 4096) {
    return std::nullopt;
  }
  image.rgba.resize(size_t(image.width) * image.height * 4);
  in.read(reinterpret_cast<char*>(image.rgba.data()),
          static_cast<std::streamsize>(image.rgba.size()));
  if (in.gcount() != static_cast<std::streamsize>(image.rgba.size())) return std::nullopt;
  return image;
}

// Where images for a person to look at go.
inline std::filesystem::path ArtifactDir() {
  if (const char* dir = std::getenv("VEMO_ARTIFACT_DIR"); dir != nullptr && *dir != '\0') {
    std::filesystem::create_directories(dir);
    return dir;
  }
  // One folder per test program, however many images it writes.
  static const std::filesystem::path made = [] {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vemo_artifacts_XXXXXX").string();
    return ::mkdtemp(pattern.data()) ? std::filesystem::path(pattern)
                                     : std::filesystem::temp_directory_path();
  }();
  return made;
}

// Differing pixels opaque red; equal ones at a quarter of their brightness, opaque.
inline PamImage PamDifference(const PamImage& a, const PamImage& b) {
  PamImage diff{a.width, a.height, std::vector<uint8_t>(a.rgba.size())};
  for (size_t i = 0; i < a.rgba.size(); i += 4) {
    const bool same =
        b.rgba.size() == a.rgba.size() && std::equal(&a.rgba[i], &a.rgba[i] + 4, &b.rgba[i]);
    for (int c = 0; c < 3; ++c) diff.rgba[i + c] = same ? a.rgba[i + c] / 4 : (c == 0 ? 255 : 0);
    diff.rgba[i + 3] = 255;
  }
  return diff;
}

// Exact comparison of actual with the golden file.
inline ::testing::AssertionResult MatchesGolden(const PamImage& actual,
                                                const std::filesystem::path& golden) {
  if (const char* update = std::getenv("VEMO_UPDATE_GOLDENS");
      update && std::string(update) == "1") {
    if (!WritePam(golden, actual))
      return ::testing::AssertionFailure() << "cannot write " << golden;
    std::printf("golden written: %s\n", golden.c_str());
    return ::testing::AssertionSuccess();
  }
  const std::optional<PamImage> expected = ReadPam(golden);
  if (expected && *expected == actual) return ::testing::AssertionSuccess();
  const std::filesystem::path dir = ArtifactDir();
  const std::string stem = golden.stem().string();
  const std::filesystem::path actual_path = dir / (stem + ".actual.pam");
  WritePam(actual_path, actual);
  auto failure = ::testing::AssertionFailure();
  failure << (expected ? "image differs from " : "no readable golden ") << golden
          << "\n  actual: " << actual_path.string();
  if (expected && expected->width == actual.width && expected->height == actual.height) {
    const std::filesystem::path diff_path = dir / (stem + ".diff.pam");
    WritePam(diff_path, PamDifference(actual, *expected));
    failure << "\n  difference: " << diff_path.string();
  }
  std::printf("golden mismatch, images in %s\n", dir.c_str());
  return failure;
}
