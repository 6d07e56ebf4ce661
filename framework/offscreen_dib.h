// An off-screen 32-bit picture: a top-down DIB section selected into its own memory DC.
// Drawing goes to Dc(); the pixels read back as 0x00RRGGBB words or as 8-bit RGB rows.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "framework/handle.h"

class OffscreenDib {
 public:
  // A picture of width x height compatible with the screen; Ok() tells whether it was made.
  OffscreenDib(int width, int height);
  ~OffscreenDib();
  OffscreenDib(const OffscreenDib&) = delete;
  OffscreenDib& operator=(const OffscreenDib&) = delete;

  bool Ok() const { return bits_ != nullptr; }
  HDC Dc() const { return dc_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

  // The pixels once GDI has finished drawing, top row first: blue in the low byte.
  const uint32_t* Pixels() const;
  std::vector<uint32_t> PixelWords() const;
  // Rows top first, 3 bytes a pixel (red, green, blue); empty when the picture was not made.
  std::vector<uint8_t> RgbPixels() const;

 private:
  int width_;
  int height_;
  MemoryDC dc_;
  OwnedBitmap bitmap_;
  HGDIOBJ previous_ = nullptr;
  void* bits_ = nullptr;
};
