/*
 * Gives a preview an image and a display description to paint from, and can tell afterwards
 * whether any of that memory was changed. The constructor sets up the display, copies the image
 * between guard bytes and takes a fingerprint last; Untouched() computes it again and compares.
 * Separately, RefreshSmearPreviewOf() posts clicks that zoom and refresh the dialog, and
 * PreviewRefreshLog follows the progress calls of a refresh and can dump both views when one
 * completes.
 */
#include "host/host_preview.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "display/reduction_tables.h"
#include "display/render_params.h"
#include "host/pnm_codec.h"
#include "raster/pixmap_record.h"

namespace {

// Bytes kept on each side of the pixels. They are part of the fingerprint, so a write just outside
// the image is noticed.
constexpr size_t kGuard = 64;
constexpr int kMostZoomSteps = 16;  // more than the zoom ladder has
constexpr uint8_t kGuardByte = 0xA5;

// FNV-1a over byte ranges, enough to tell whether anyone wrote into them.
class Fnv {
 public:
  Fnv& Add(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) hash_ = (hash_ ^ p[i]) * 0x100000001B3ull;
    return *this;
  }
  // Hashes the raw bytes of the object. A pointer inside it counts as an address only, so what it
  // points to must be added separately.
  template <class T>
  Fnv& Add(const T& value) {
    return Add(&value, sizeof value);
  }
  uint64_t hash() const { return hash_; }

 private:
  uint64_t hash_ = 0xCBF29CE484222325ull;
};

// Entries are stored blue first and PALETTEENTRY wants red first, hence the swap. The caller owns
// the returned handle.
HPALETTE NewLogicalPalette(const Palette* palette) {
  std::vector<uint8_t> bytes(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * static_cast<size_t>(palette->count));
  auto* logical = reinterpret_cast<LOGPALETTE*>(bytes.data());
  logical->palVersion = 0x300;
  logical->palNumEntries = static_cast<WORD>(palette->count);
  const uint8_t* e = PaletteEntries(palette);
  for (int32_t i = 0; i < palette->count; ++i, e += 3) logical->palPalEntry[i] = {e[2], e[1], e[0], 0};
  return CreatePalette(logical);
}

// The client area of a window as the screen shows it.
bool CaptureClient(HWND window, Image& out) {
  RECT r;
  if (!window || !GetClientRect(window, &r) || r.right <= 0 || r.bottom <= 0) return false;
  const int w = r.right, h = r.bottom;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;  // top row first
  info.bmiHeader.biPlanes = 1;
  // At 32 bits a row needs no padding, so pixel i starts at byte 4 * i.
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  HDC windowDc = GetDC(window);
  HDC memory = CreateCompatibleDC(windowDc);
  void* bits = nullptr;
  HBITMAP bitmap = memory ? CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
  bool captured = false;
  if (bitmap && bits) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    captured = BitBlt(memory, 0, 0, w, h, windowDc, 0, 0, SRCCOPY) != 0;
    // GDI may batch the copy; it has to be finished before the bits are read directly.
    GdiFlush();
    if (captured) {
      out = Image(w, h, 3);
      const auto* p = static_cast<const uint8_t*>(bits);
      for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i, p += 4) {
        uint8_t* q = out.pixels.data() + 3 * i;
        q[0] = p[2], q[1] = p[1], q[2] = p[0];
      }
    }
    // A bitmap still selected into a device context cannot be deleted, so the old one goes back
    // first.
    SelectObject(memory, old);
  }
  if (bitmap) DeleteObject(bitmap);
  if (memory) DeleteDC(memory);
  ReleaseDC(window, windowDc);
  return captured;
}

// Recognises the dialog by its controls. Returning FALSE ends the enumeration at the first match,
// whose handle goes to the address passed in found.
BOOL CALLBACK FindSmearDialog(HWND window, LPARAM found) {
  if (!GetDlgItem(window, kSmearResultView) || !GetDlgItem(window, kSmearRefreshButton)) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

// Writes the kind-2 dialog's two views to PREFIX-source.ppm and PREFIX-result.ppm.
void DumpPreviewViews(const std::string& prefix) {
  // Searches the windows of the calling thread only, so this must run on the dialog's own thread.
  HWND dialog = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindSmearDialog, reinterpret_cast<LPARAM>(&dialog));
  if (!dialog) {
    std::fprintf(stderr, "relievo-host: no preview dialog to dump\n");
    return;
  }
  const struct {
    int id;
    const char* suffix;
  } views[] = {{kSmearSourceView, "-source.ppm"}, {kSmearResultView, "-result.ppm"}};
  // The source view shows what its own paint draws; the result view what the refresh painted.
  RedrawWindow(GetDlgItem(dialog, kSmearSourceView), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  for (const auto& v : views) {
    Image image;
    std::vector<uint8_t> bytes;
    std::string error;
    const std::string path = prefix + v.suffix;
    bool written = CaptureClient(GetDlgItem(dialog, v.id), image) && EncodePnm(image, PnmFlavour::Ppm, bytes, error);
    if (written) {
      FILE* file = std::fopen(path.c_str(), "wb");
      written = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
      // Buffered data may fail to reach the disk until the close, so a failed close counts as a
      // failed write.
      if (file && std::fclose(file) != 0) written = false;
    }
    if (!written) std::fprintf(stderr, "relievo-host: cannot dump the preview view %d to %s\n", v.id, path.c_str());
  }
}

}  // namespace

// Posts the zoom clicks and then the refresh click. The queue keeps that order, so the refresh
// sees the new zoom. A dialog lacking any of the three controls is left alone.
void RefreshSmearPreviewOf(HWND dialog) {
  HWND source = GetDlgItem(dialog, kSmearSourceView);
  HWND refresh = GetDlgItem(dialog, kSmearRefreshButton);
  if (!source || !refresh || !GetDlgItem(dialog, kSmearResultView)) return;
  const char* zoom = std::getenv("RELIEVO_HOST_TEST_ZOOM");
  // 3 posts three left clicks, -3 three right clicks, 40 is cut to 16; an unset or non-numeric
  // value gives 0.
  const int steps = std::clamp(zoom ? std::atoi(zoom) : 0, -kMostZoomSteps, kMostZoomSteps);
  RECT r;
  GetClientRect(source, &r);
  const LPARAM centre = MAKELPARAM((r.right - r.left) / 2, (r.bottom - r.top) / 2);
  for (int i = 0; i < (steps < 0 ? -steps : steps); ++i) {
    PostMessageW(source, steps > 0 ? WM_LBUTTONDOWN : WM_RBUTTONDOWN, steps > 0 ? MK_LBUTTON : MK_RBUTTON, centre);
    PostMessageW(source, steps > 0 ? WM_LBUTTONUP : WM_RBUTTONUP, 0, centre);
  }
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(kSmearRefreshButton, BN_CLICKED), reinterpret_cast<LPARAM>(refresh));
}

bool IsDisplayDepth(int32_t bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

bool IsReductionMode(int32_t mode) {
  return mode == ReduceDefault || mode == ReduceImagePalette || mode == ReduceDiffuse || mode == ReduceOrdered ||
         mode == ReduceHalftone;
}

// Multiplies by the planes because a display may split its depth over them: 1 bit on 4 planes is
// 4. A depth of 15 is passed on although IsDisplayDepth() refuses it; other unlisted depths become
// 32.
int32_t ScreenDepth() {
  HDC screen = GetDC(nullptr);
  const int32_t bits = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
  ReleaseDC(nullptr, screen);
  return IsDisplayDepth(bits) || bits == 15 ? bits : 32;
}

// The display: its palette (up to 8 bits) in the host's memory, the reduction record and
// tables of its depth, and the RenderParams that point to them.
struct HostPreview::Display {
  // params points into reduction and paletteBlock, so both must live as long as it does, and
  // paletteBlock must not be resized once filled. This is also why copying is disabled.
  tables::DisplayReduction reduction;
  std::vector<uint32_t> paletteBlock;
  RenderParams params{};
  HPALETTE paletteHandle = nullptr;

  Display(int32_t bits, int32_t mode) : reduction(bits, mode) {
    params.displayBits = bits;
    std::memcpy(params.background, kPreviewBackground, sizeof params.background);
    params.reductionMode = &reduction.record;
    // A kind of 0 means the depth has no palette, and both palette fields of params stay null.
    if (const int16_t kind = tables::DisplayPaletteKind(bits)) {
      const int32_t count = FixedPaletteCount(kind);
      // Held in 32-bit words for alignment, with the byte count rounded up: 1037 bytes take 260
      // words.
      paletteBlock.assign((PaletteBlockBytes(count) + 3) / 4, 0);
      auto* palette = reinterpret_cast<Palette*>(paletteBlock.data());
      // Kind and count go in first, because FillFixedPaletteEntries() is handed nothing but the
      // palette.
      palette->kind = kind;
      palette->count = static_cast<int16_t>(count);
      FillFixedPaletteEntries(palette);
      params.displayPalette = palette;
      paletteHandle = NewLogicalPalette(palette);
      params.paletteHandle = paletteHandle;
    }
  }
  ~Display() {
    if (paletteHandle) DeleteObject(paletteHandle);
  }
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;
};

HostPreview::HostPreview(const Image& image, int32_t displayBits, int32_t reduction)
    : display_(new Display(displayBits, reduction)) {
  // On an unsuitable image, or without memory below, why_ holds the reason and no pixmap is made.
  if (image.planes != 1 && image.planes != 3) {
    why_ = "the preview shows images of one or three planes, not " + std::to_string(image.planes);
    return;
  }
  const int32_t bitsPerPixel = 8 * image.planes;
  // Built without pixels first, to learn the row and image sizes that the allocation needs.
  const Pixmap shape = PixmapHeader(image.planes == 3 ? PixelBgr24 : PixelGrey8, bitsPerPixel, image.width,
                                    image.height, nullptr, nullptr);
  blockBytes_ = static_cast<size_t>(shape.imageBytes) + 2 * kGuard;
  block_.reset(new (std::nothrow) uint8_t[blockBytes_]);
  if (!block_) {
    why_ = "there is no memory for the preview image";
    return;
  }
  std::memset(block_.get(), kGuardByte, kGuard);
  std::memset(block_.get() + blockBytes_ - kGuard, kGuardByte, kGuard);
  uint8_t* pixels = block_.get() + kGuard;
  // The copy below writes only the pixels of each row, so any padding keeps this zero instead of
  // an indeterminate value.
  std::memset(pixels, 0, static_cast<size_t>(shape.imageBytes));
  // Stored bottom row first; the host's R, G, B become the pixmap's B, G, R.
  for (int32_t y = 0; y < image.height; ++y) {
    // For a height of 4, stored row 0 comes from image row 3.
    const uint8_t* src = image.Row(image.height - 1 - y);
    uint8_t* dst = pixels + static_cast<size_t>(shape.rowBytes) * y;
    if (image.planes == 1) {
      std::memcpy(dst, src, static_cast<size_t>(image.width));
      continue;
    }
    for (int32_t x = 0; x < image.width; ++x, src += 3, dst += 3) dst[0] = src[2], dst[1] = src[1], dst[2] = src[0];
  }
  pixmap_ = new Pixmap(shape);
  pixmap_->pixels = pixels;
  // Must come last: the hash covers the pixmap header with its pixels pointer, the guards and the
  // copied image.
  fingerprint_ = Fingerprint();
}

// Frees the header only; the pixels belong to block_.
HostPreview::~HostPreview() { delete pixmap_; }

RenderParams* HostPreview::renderParams() const { return &display_->params; }

uint64_t HostPreview::Fingerprint() const {
  Fnv f;
  if (pixmap_) f.Add(*pixmap_).Add(block_.get(), blockBytes_);
  const tables::DisplayReduction& r = display_->reduction;
  f.Add(display_->params).Add(r.record).Add(r.cube).Add(r.matrix).Add(r.matrixWord);
  f.Add(display_->paletteBlock.data(), display_->paletteBlock.size() * sizeof(uint32_t));
  f.Add(r.ordered.data(), r.ordered.size()).Add(r.matrixEntries.data(), r.matrixEntries.size());
  return f.hash();
}

// Any change made through renderParams(), even an intended one, makes this false.
bool HostPreview::Untouched() const { return Fingerprint() == fingerprint_; }

// Follows a refresh by its progress pairs: (-1, 1) opens it, (-3, 1) closes it, and others in
// between are recorded. Outside a refresh they are refused with false. The calls (-1, 1), (50,
// 100), (100, 100), (-3, 1) count as completed; without (100, 100) the refresh counts only as
// started.
bool PreviewRefreshLog::Take(int32_t done, int32_t total) {
  if (done == -1 && total == 1) {
    inside_ = true;
    ++started_;
    // Cleared so that the previous refresh's final progress cannot make this one look complete.
    lastDone_ = lastTotal_ = 0;
    return true;
  }
  if (!inside_) return false;
  if (done == -3 && total == 1) {
    inside_ = false;
    // A refresh that reported no progress has 0 of 0, which the first test keeps from counting as
    // complete.
    if (lastTotal_ > 0 && lastDone_ == lastTotal_) {
      ++completed_;
      const char* prefix = std::getenv("RELIEVO_HOST_PREVIEW_DUMP");
      if (prefix && *prefix) DumpPreviewViews(prefix);
    }
    return true;
  }
  lastDone_ = done;
  lastTotal_ = total;
  return true;
}
