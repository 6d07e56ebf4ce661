// A small PNG writer and reader for the tests' reference pictures: 8-bit RGB, deflate in
// stored blocks. The reader takes only what the writer makes (and says so when it cannot).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RgbPicture {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgb;  // rows top first, 3 bytes a pixel

  bool operator==(const RgbPicture&) const = default;
};

bool WritePng(const std::string& path, const RgbPicture& picture);
bool ReadPng(const std::string& path, RgbPicture& picture, std::string& error);
