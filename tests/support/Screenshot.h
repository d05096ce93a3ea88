#pragma once
// A screenshot read back from its PNG, for the tests that look at what a window showed.
#include <cstddef>
#include <filesystem>
#include <vector>

#include <glm/vec3.hpp>
#include <stb/stb_image.h>

namespace testsupport {

struct Shot {
  int w = 0, h = 0;
  std::vector<unsigned char> px;
  // Rows top first, as in the file; `y` counts from the top.
  glm::ivec3 At(int x, int y) const {
    const unsigned char* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
    return {p[0], p[1], p[2]};
  }
  // Rec. 709 luma, 0..255: what the pixel looks like in greyscale.
  int Grey(int x, int y) const {
    const glm::ivec3 c = At(x, y);
    return static_cast<int>(0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b);
  }
};

// Empty (w = 0) when the file is missing or not a PNG.
inline Shot ReadPng(const std::filesystem::path& file) {
  Shot s;
  int channels = 0;
  unsigned char* data = stbi_load(file.string().c_str(), &s.w, &s.h, &channels, 4);
  if (data) {
    s.px.assign(data, data + static_cast<std::size_t>(s.w) * s.h * 4);
    stbi_image_free(data);
  }
  return s;
}

}  // namespace testsupport
