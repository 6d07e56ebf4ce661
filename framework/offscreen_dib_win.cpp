/*
 * Builds a DIB section and a memory DC and keeps the bitmap selected there for the object's life,
 * so GDI drawing lands in memory the code can read. bits_ is set last and only when both were
 * made, which makes it the test for Ok.
 */
#include "framework/offscreen_dib.h"

OffscreenDib::OffscreenDib(int width, int height) : width_(width), height_(height) {
  if (width <= 0 || height <= 0) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  {
    WindowDC screen(nullptr);
    bitmap_.Reset(::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    dc_ = NewMemoryDC(screen);
  }
  if (!bitmap_ || !dc_ || bits == nullptr) return;
  previous_ = ::SelectObject(dc_, bitmap_);
  bits_ = bits;
}

OffscreenDib::~OffscreenDib() {
  // bitmap_ is destroyed before dc_, so it must leave the DC here or GDI could not delete it.
  if (previous_ != nullptr) ::SelectObject(dc_, previous_);
}

const uint32_t* OffscreenDib::Pixels() const {
  ::GdiFlush();
  return static_cast<const uint32_t*>(bits_);
}

std::vector<uint32_t> OffscreenDib::PixelWords() const {
  if (!Ok()) return {};
  const uint32_t* p = Pixels();
  return std::vector<uint32_t>(p, p + static_cast<size_t>(width_) * height_);
}

std::vector<uint8_t> OffscreenDib::RgbPixels() const {
  if (!Ok()) return {};
  const uint32_t* p = Pixels();
  const size_t n = static_cast<size_t>(width_) * height_;
  std::vector<uint8_t> rgb(n * 3);
  for (size_t i = 0; i < n; ++i) {
    // A word 0x00112233 becomes the bytes 0x11, 0x22, 0x33.
    rgb[3 * i] = static_cast<uint8_t>(p[i] >> 16);
    rgb[3 * i + 1] = static_cast<uint8_t>(p[i] >> 8);
    rgb[3 * i + 2] = static_cast<uint8_t>(p[i]);
  }
  return rgb;
}
