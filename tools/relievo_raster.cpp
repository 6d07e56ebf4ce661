// relievo-raster: the raster library's CopyBits from the command line, over PNM files.
//
//   relievo-raster copy DST SRC OUT [--op N] [--dst-rect X,Y,W,H] [--src-rect X,Y,W,H]
//                  [--mode N] [--opacity 0..255] [--scaling N] [--no-state]
//                  [--dst-palette FILE] [--src-palette FILE]
//                  [--dst-runs FILE] [--src-runs FILE] [--dst-plane FILE] [--src-plane FILE]
//   relievo-raster fill DST OUT --color B0[,B1,B2,B3] [--rect X,Y,W,H] [--mode N]
//                  [--opacity 0..255] [--plane FILE] [--palette fixed236|FILE]
//   relievo-raster reduce IN OUT --bits 1|4|8|15|16 [--reduction N] [--palette fixed236|FILE]
//                  [--origin X,Y] [--tile W,H]
//   relievo-raster table TABLEFILE IN OUT [options]   the colour row processor over an image
//   relievo-raster make-table DESCRIPTION OUT          a table file from a text description
//
// reduce runs the reduction the drawing code would choose for a display of that depth over
// IN (PPM or PGM), tile by tile with the error row cleared per tile where the choice says
// so, with the tables a host builds. OUT is a PGM of display palette indices (OUT.pal.ppm
// holds the palette they index) or, for 15 and 16 bits, a PPM. --palette is the 8-bit
// display's. Exit status 3 when no reduction is chosen or a tile was not reduced.
//
// fill paints the rectangle (clipped to DST) with one colour through the fill kernels: the
// colour's component bytes (grey; B, G, R; C, M, Y, K; 1-bit: not 0 is white; indexed: the
// index), weighted by DST's plane when one is given. Its statuses are copy's: 3 when the fill
// kernel refused or nothing lay inside DST.
// PBM (P4) is 1-bit, PGM grey, PPM BGR, PAM with DEPTH 4 and TUPLTYPE CMYK is CMYK; a PGM
// with a palette (a PPM whose pixels are the entries) is indexed. OUT is written in DST's
// format, beside it first: OUT is replaced only when all of it was written. Exit status: 0
// when CopyBits returned 1, 3 when it returned 0 (OUT holds DST unchanged), 2 for usage
// errors, unreadable files and failed writes.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "composite/fill_kernels.h"
#include "display/reduction.h"
#include "display/reduction_tables.h"
#include "raster/copy_bits.h"
#include "raster/graphics_state.h"
#include "raster/masks.h"
#include "raster/palette.h"
#include "raster/pixmap.h"
#include "tools/pnm_file.h"
#include "tools/table_commands.h"

namespace {

// kUsage also stands for output that cannot be written and for a graphics state that cannot be
// made.
constexpr int kDone = 0, kUsage = 2, kRefused = 3;

using Image = pnm::File;

// Always returns false, so a caller can report and fail in one expression, as in "return
// r.Bytes(...) || Fail(...)".
bool Fail(const std::string& message) {
  std::fprintf(stderr, "relievo-raster: %s\n", message.c_str());
  return false;
}

constexpr int32_t kMaxSide = 1 << 15, kMaxOrigin = 1 << 30;

bool ReadImage(const std::string& path, Image* image) {
  std::string error;
  return pnm::Read(path, kMaxSide, image, &error) || Fail(error);
}

// File rows (top first, RGB, PBM 1 = black) to pixmap rows (bottom first, BGR, 1 = white).
void ImageToPixmap(const Image& image, Pixmap* p) {
  const size_t fileRow = pnm::RowBytes(image);
  for (int32_t y = 0; y < image.height; ++y) {
    const uint8_t* in = image.bytes.data() + fileRow * size_t(image.height - 1 - y);
    uint8_t* out = p->pixels + size_t(y) * size_t(p->rowBytes);
    for (size_t i = 0; i < fileRow; ++i) {
      if (image.magic == "P4") {
        out[i] = static_cast<uint8_t>(~in[i]);
      } else if (image.magic == "P6") {
        out[i] = in[i - i % 3 + 2 - i % 3];
      } else {
        out[i] = in[i];
      }
    }
  }
}

bool WriteImage(const std::string& path, const Image& like, const Pixmap* p) {
  std::string file = pnm::Header(like.magic, like.width, like.height);
  const size_t fileRow = pnm::RowBytes(like);
  std::string row(fileRow, '\0');
  for (int32_t y = like.height - 1; y >= 0; --y) {
    const uint8_t* in = p->pixels + size_t(y) * size_t(p->rowBytes);
    for (size_t i = 0; i < fileRow; ++i) {
      row[i] = static_cast<char>(like.magic == "P4"   ? static_cast<uint8_t>(~in[i])
                                 : like.magic == "P6" ? in[i - i % 3 + 2 - i % 3]
                                                      : in[i]);
    }
    if (like.magic == "P4" && like.width % 8)
      row[fileRow - 1] = static_cast<char>(row[fileRow - 1] & (0xFF << (8 - like.width % 8)));
    file += row;
  }
  std::string error;
  return pnm::WriteReplacing(path, file, &error) || Fail(error);
}

// The caller owns the palette returned. On nullptr the reason has already been printed.
Palette* ReadPalette(const std::string& path) {
  Image image;
  if (!ReadImage(path, &image)) return nullptr;
  // The shape of the PPM does not matter: 16 x 16 and 256 x 1 both give 256 entries, numbered in
  // file order.
  const int64_t count = int64_t{image.width} * image.height;
  if (image.magic != "P6" || count < 1 || count > 256) {
    Fail(path + ": a palette is a PPM of 1 to 256 pixels");
    return nullptr;
  }
  Palette* palette = NewPalette(PaletteCustom2, static_cast<int32_t>(count));
  if (!palette) {
    Fail("out of memory");
    return nullptr;
  }
  for (int64_t i = 0; i < count; ++i) {
    // The file has red first, the palette entries blue first.
    const uint8_t* rgb = image.bytes.data() + 3 * i;
    uint8_t* e = PaletteEntries(palette) + 3 * i;
    e[0] = rgb[2];
    e[1] = rgb[1];
    e[2] = rgb[0];
  }
  return palette;
}

// fixed236 is the 236-colour display palette (re-indexed without an inverse map), else a PPM.
Palette* LoadPalette(const std::string& name) {
  if (name != "fixed236") return ReadPalette(name);
  Palette* palette = NewPalette(PaletteFixed236, 0);
  if (!palette) Fail("out of memory");
  return palette;
}

// A PGM of the pixmap's size, top row first, as bottom-first weights.
bool ReadWeights(const std::string& path, const Pixmap* p, std::vector<uint8_t>* out) {
  Image image;
  if (!ReadImage(path, &image)) return false;
  // The sizes must agree exactly, since the masks are copied pixel for pixel without scaling.
  if (image.magic != "P5" || image.width != p->width || image.height != p->height) {
    return Fail(path + ": a mask is a PGM of the pixmap's size");
  }
  // The result is packed at one byte a pixel, width bytes a row, whatever the pixmap's rowBytes
  // is.
  out->resize(image.bytes.size());
  for (int32_t y = 0; y < image.height; ++y) {
    std::memcpy(out->data() + size_t(y) * size_t(image.width),
                image.bytes.data() + size_t(image.height - 1 - y) * size_t(image.width), size_t(image.width));
  }
  return true;
}

// Owns an image's palette and pixmap, so each early return of a command releases them. The pixmap
// goes first because an indexed one was made with the palette. Sides are handed on by pointer; a
// copy would dispose both objects twice.
struct Side {
  Image image;
  Palette* palette = nullptr;
  Pixmap* pixmap = nullptr;
  ~Side() {
    DisposePixmap(pixmap);
    DisposePalette(palette);
  }
};

// With byName, the palette may also be fixed236.
bool LoadSide(const std::string& path, const std::string& palettePath, Side* side, bool byName = false) {
  if (!ReadImage(path, &side->image)) return false;
  const Image& im = side->image;
  if (!palettePath.empty()) {
    if (im.magic != "P5") return Fail(path + ": an indexed image is a PGM");
    if (!(side->palette = byName ? LoadPalette(palettePath) : ReadPalette(palettePath))) return false;
    side->pixmap = NewIndexedPixmap(side->palette, im.width, im.height, 8, 1, 0, 0);
  } else {
    uint32_t type = im.magic == "P4"   ? PixelMono1
                    : im.magic == "P5" ? PixelGrey8
                    : im.magic == "P6" ? PixelBgr24
                                       : PixelCmyk32;
    side->pixmap = NewPixmap(type, im.width, im.height, 0, 0);
  }
  if (!side->pixmap) return Fail(path + ": too large");
  ImageToPixmap(im, side->pixmap);
  return true;
}

// Adds a run mask, a weight plane, both or neither; an empty path means that mask is not wanted.
// The pixmap must exist already, as the mask files are checked against its size.
bool AttachMasks(Pixmap* p, const std::string& runsPath, const std::string& planePath) {
  std::vector<uint8_t> w;
  if (!runsPath.empty()) {
    if (!ReadWeights(runsPath, p, &w)) return false;
    // Runs know only in or out, so the weights are cut at the middle: 127 becomes 0 and 128
    // becomes 255.
    for (uint8_t& v : w) v = v >= 128 ? 255 : 0;
    MaskRuns* runs = NewMaskRunsFromWeights(w.data(), p->width, p->width, p->height);
    if (!runs) return Fail(runsPath + ": cannot make a run mask");
    // The new runs now belong to the pixmap, and the value handed back is disposed of here.
    DisposeMaskRuns(SetPixmapMaskRuns(p, runs));
  }
  if (!planePath.empty()) {
    if (!ReadWeights(planePath, p, &w)) return false;
    MaskPlane* plane = NewMaskPlane(p->width, p->height);
    if (!plane) return Fail("out of memory");
    for (int32_t y = 0; y < p->height; ++y) {
      // Copied row by row because the plane has its own rowBytes.
      std::memcpy(plane->base + size_t(y) * size_t(plane->rowBytes), w.data() + size_t(y) * size_t(p->width),
                  size_t(p->width));
    }
    // The pixmap's previous plane is released before the pointer is replaced.
    DisposeMaskPlane(p->maskPlane);
    p->maskPlane = plane;
  }
  return true;
}

// Takes the whole text or nothing, and leaves out alone on failure.
bool ParseInt(const char* text, int32_t* out) {
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(text, &end, 10);
  // Empty text needs its own test, since strtol would stop at the terminator without an error. The
  // range test matters where long is wider than 32 bits.
  if (!*text || *end != 0 || errno != 0 || v < INT32_MIN || v > INT32_MAX) return false;
  *out = static_cast<int32_t>(v);
  return true;
}

// Needs exactly four numbers, which may be negative. On failure the earlier elements of r may
// already be overwritten.
bool ParseRect(const char* text, int32_t r[4]) {
  std::string s(text);
  for (int32_t i = 0; i < 4; ++i) {
    size_t comma = s.find(',');
    // The first three pieces must be followed by a comma and the fourth must not, so both "1,2,3"
    // and "1,2,3,4,5" are refused.
    if ((i < 3) != (comma != std::string::npos)) return false;
    if (!ParseInt(s.substr(0, comma).c_str(), &r[i])) return false;
    s = i < 3 ? s.substr(comma + 1) : "";
  }
  return true;
}

int Usage(const char* message) {
  std::fprintf(stderr, "relievo-raster: %s\n", message);
  std::fprintf(stderr,
               "usage: relievo-raster copy DST SRC OUT [--op N] [--dst-rect X,Y,W,H] [--src-rect X,Y,W,H] "
               "[--mode N] [--opacity 0..255] [--scaling N] [--no-state] [--dst-palette FILE] [--src-palette FILE] "
               "[--dst-runs FILE] [--src-runs FILE] [--dst-plane FILE] [--src-plane FILE]\n"
               "       relievo-raster fill DST OUT --color B0[,B1,B2,B3] [--rect X,Y,W,H] [--mode N] "
               "[--opacity 0..255] [--plane FILE] [--palette fixed236|FILE]\n"
               "       relievo-raster reduce IN OUT --bits 1|4|8|15|16 [--reduction N] [--palette fixed236|FILE] "
               "[--origin X,Y] [--tile W,H]\n");
  return kUsage;
}

// One to four bytes, comma-separated.
bool ParseColor(const char* text, uint8_t bytes[4]) {
  std::string s(text);
  for (int32_t i = 0; i < 4; ++i) {
    size_t comma = s.find(',');
    int32_t v = 0;
    // Without a comma substr takes the rest of the text, which is the last component.
    if (!ParseInt(s.substr(0, comma).c_str(), &v) || v < 0 || v > 255) return false;
    bytes[i] = static_cast<uint8_t>(v);
    // Components that were not given keep the caller's values. RunFill starts from zeros, so
    // "--color 10" on a BGR picture is blue 10, green 0, red 0.
    if (comma == std::string::npos) return true;
    s = s.substr(comma + 1);
  }
  // Reached only when a comma follows the fourth number.
  return false;
}

// The colour value of a pixmap's own model with the given component bytes.
ColorValue FillColor(const Pixmap* p, const uint8_t bytes[4]) {
  // Any pixel type not named here is taken as indexed, which is what LoadSide makes when a palette
  // is given.
  int32_t model = p->pixelType == PixelGrey8    ? ColorGrey
                  : p->pixelType == PixelBgr24  ? ColorRgb
                  : p->pixelType == PixelCmyk32 ? ColorCmyk
                  : p->pixelType == PixelMono1  ? ColorBitmap
                                                : ColorPaletteIndex;
  ColorValue c = MakeColorValue(model);
  if (model == ColorBitmap) {
    c.bitmap = bytes[0] != 0 ? 1 : 0;
  } else if (model == ColorPaletteIndex) {
    c.paletteIndex = bytes[0];
  } else {
    std::memcpy(c.bytes, bytes, 4);
  }
  return c;
}

int RunFill(int argc, char** argv) {
  if (argc < 4) return Usage("expected: fill DST OUT --color B0[,B1,B2,B3]");
  const std::string dstPath = argv[2], outPath = argv[3];
  int32_t mode = 0, opacity = 255, rect[4] = {};
  uint8_t bytes[4] = {};
  bool haveRect = false, haveColor = false;
  std::string palettePath, planePath;
  for (int i = 4; i < argc; ++i) {
    const std::string flag = argv[i];
    if (i + 1 >= argc) return Usage(("missing value of " + flag).c_str());
    const char* v = argv[++i];
    bool ok = true;
    if (flag == "--color")
      ok = haveColor = ParseColor(v, bytes);
    else if (flag == "--rect")
      ok = haveRect = ParseRect(v, rect);
    else if (flag == "--mode")
      ok = ParseInt(v, &mode);
    else if (flag == "--opacity")
      ok = ParseInt(v, &opacity) && opacity >= 0 && opacity <= 255;
    else if (flag == "--plane")
      planePath = v;
    else if (flag == "--palette")
      palettePath = v;
    else
      return Usage(("unknown option " + flag).c_str());
    if (!ok) return Usage(("bad value of " + flag).c_str());
  }
  if (!haveColor) return Usage("fill needs --color");
  Side dst;
  if (!LoadSide(dstPath, palettePath, &dst, true) || !AttachMasks(dst.pixmap, "", planePath)) return kUsage;
  Pixmap* p = dst.pixmap;
  if (!haveRect) {
    rect[2] = p->width;
    rect[3] = p->height;
  }
  // The rectangle clipped to the pixmap, in 64 bits against overflowing corners.
  const int64_t left = std::max<int64_t>(rect[0], 0), bottom = std::max<int64_t>(rect[1], 0);
  const int64_t right = std::min<int64_t>(int64_t{rect[0]} + rect[2], p->width);
  const int64_t top = std::min<int64_t>(int64_t{rect[1]} + rect[3], p->height);
  GraphicsState* gs = NewGraphicsState();
  if (!gs) return Usage("out of memory");
  SetBlendMode(gs, mode);
  SetOpacity(gs, opacity);
  const MaskPlane* plane = p->maskPlane;
  const FillFunction fill = SelectFillFunction(gs, p, plane ? plane->base : nullptr, nullptr);
  const ColorValue color = FillColor(p, bytes);
  const std::vector<uint8_t> before(p->pixels, p->pixels + p->imageBytes);
  int32_t result = left < right && bottom < top ? 1 : 0;
  for (int64_t y = bottom; result && y < top; ++y) {
    const int32_t x = static_cast<int32_t>(left), row = static_cast<int32_t>(y);
    const PixelArg arg = p->pixelType == PixelMono1 ? BitArg(x & 7) : PaletteArg(p->palette);
    const uint8_t* weights = plane ? plane->base + static_cast<size_t>(row) * size_t(plane->rowBytes) + x : nullptr;
    result = fill(GetPixelAddress(p, x, row), arg, &color, weights, nullptr, static_cast<uint32_t>(opacity),
                  static_cast<int32_t>(right - left), GetBlendMode(gs));
  }
  DisposeGraphicsState(gs);
  if (result == 0) std::memcpy(p->pixels, before.data(), before.size());
  if (!WriteImage(outPath, dst.image, p)) return kUsage;
  if (result == 0) {
    std::fprintf(stderr, "relievo-raster: nothing was filled\n");
    return kRefused;
  }
  return kDone;
}

// Loads both pictures with their masks, makes one CopyBits call and writes DST in its own format.
// As in RunFill, OUT is written even when the copy is refused.
int RunCopy(int argc, char** argv) {
  if (argc < 5) return Usage("expected: copy DST SRC OUT");

  const std::string dstPath = argv[2], srcPath = argv[3], outPath = argv[4];
  int32_t op = 1, mode = 0, opacity = 255, scaling = 1, dstRect[4] = {}, srcRect[4] = {};
  bool state = true, haveDstRect = false, haveSrcRect = false;
  std::string dstPalette, srcPalette, dstRuns, srcRuns, dstPlane, srcPlane;
  for (int i = 5; i < argc; ++i) {
    const std::string flag = argv[i];
    // The one option without a value, so it is handled before the check for one.
    if (flag == "--no-state") {
      state = false;
      continue;
    }
    if (i + 1 >= argc) return Usage(("missing value of " + flag).c_str());
    const char* v = argv[++i];
    bool ok = true;
    if (flag == "--op")
      ok = ParseInt(v, &op);
    else if (flag == "--mode")
      ok = ParseInt(v, &mode);
    else if (flag == "--opacity")
      ok = ParseInt(v, &opacity) && opacity >= 0 && opacity <= 255;
    else if (flag == "--scaling")
      ok = ParseInt(v, &scaling);
    else if (flag == "--dst-rect")
      ok = haveDstRect = ParseRect(v, dstRect);
    else if (flag == "--src-rect")
      ok = haveSrcRect = ParseRect(v, srcRect);
    else if (flag == "--dst-palette")
      dstPalette = v;
    else if (flag == "--src-palette")
      srcPalette = v;
    else if (flag == "--dst-runs")
      dstRuns = v;
    else if (flag == "--src-runs")
      srcRuns = v;
    else if (flag == "--dst-plane")
      dstPlane = v;
    else if (flag == "--src-plane")
      srcPlane = v;
    else
      return Usage(("unknown option " + flag).c_str());
    if (!ok) return Usage(("bad value of " + flag).c_str());
  }
  Side dst, src;
  if (!LoadSide(dstPath, dstPalette, &dst) || !LoadSide(srcPath, srcPalette, &src)) return kUsage;
  if (!AttachMasks(dst.pixmap, dstRuns, dstPlane) || !AttachMasks(src.pixmap, srcRuns, srcPlane)) return kUsage;
  // Each rectangle defaults on its own to its whole picture, so giving just one of them may make
  // the two sizes differ.
  if (!haveDstRect) {
    dstRect[2] = dst.pixmap->width;
    dstRect[3] = dst.pixmap->height;
  }
  if (!haveSrcRect) {
    srcRect[2] = src.pixmap->width;
    srcRect[3] = src.pixmap->height;
  }
  // With --no-state CopyBits gets a null state, and --mode, --opacity and --scaling have no
  // effect.
  GraphicsState* gs = nullptr;
  if (state) {
    if (!(gs = NewGraphicsState())) return Usage("out of memory");
    SetBlendMode(gs, mode);
    SetOpacity(gs, opacity);
    gs->scalingMode = scaling;
  }
  // CopyBits works directly on DST, so its pixels are saved to restore them after a refusal.
  const std::vector<uint8_t> before(dst.pixmap->pixels, dst.pixmap->pixels + dst.pixmap->imageBytes);
  int32_t result = CopyBits(gs, dst.pixmap, dstRect[0], dstRect[1], dstRect[2], dstRect[3], src.pixmap, srcRect[0],
                            srcRect[1], srcRect[2], srcRect[3], op);
  DisposeGraphicsState(gs);
  if (result == 0) std::memcpy(dst.pixmap->pixels, before.data(), before.size());
  if (!WriteImage(outPath, dst.image, dst.pixmap)) return kUsage;
  if (result == 0) {
    std::fprintf(stderr, "relievo-raster: CopyBits refused the copy\n");
    return kRefused;
  }
  return kDone;
}

// Splits at the first comma; a second comma fails in ParseInt. The first value may be stored even
// when the second is bad.
bool ParsePair(const char* text, int32_t* a, int32_t* b) {
  std::string t(text);
  const size_t comma = t.find(',');
  return comma != std::string::npos && ParseInt(t.substr(0, comma).c_str(), a) &&
         ParseInt(t.substr(comma + 1).c_str(), b);
}

// Index of pixel x in a reduced row of the depth: a byte, a nibble (first pixel high) or a bit.
int32_t ReducedIndex(const uint8_t* row, int32_t bits, int32_t x) {
  // In a 4-bit row pixels 0 and 1 are the high and low half of byte 0. In a 1-bit row pixel 10 is
  // bit 5 of byte 1, counting from the low end.
  if (bits == 8) return row[x];
  if (bits == 4) return (x & 1) ? row[x / 2] & 15 : row[x / 2] >> 4;
  return (row[x / 8] >> (7 - x % 8)) & 1;
}

int RunReduce(int argc, char** argv) {
  const std::string inPath = argv[2], outPath = argv[3];
  int32_t bits = 0, mode = 0, originX = 0, originY = 0, tileW = 0, tileH = 0;
  std::string paletteName = "fixed236";
  bool havePalette = false;
  for (int i = 4; i < argc; ++i) {
    const std::string flag = argv[i];
    if (i + 1 >= argc) return Usage(("missing value of " + flag).c_str());
    const char* v = argv[++i];
    bool ok = true;
    if (flag == "--bits")
      ok = ParseInt(v, &bits) && (bits == 1 || bits == 4 || bits == 8 || bits == 15 || bits == 16);
    else if (flag == "--reduction")
      ok = ParseInt(v, &mode);
    else if (flag == "--palette")
      paletteName = v, havePalette = true;
    else if (flag == "--origin")  // within 2^30 of 0, so that tile corners stay in 32 bits
      ok = ParsePair(v, &originX, &originY) && originX >= -kMaxOrigin && originX <= kMaxOrigin &&
           originY >= -kMaxOrigin && originY <= kMaxOrigin;
    else if (flag == "--tile")
      ok = ParsePair(v, &tileW, &tileH) && tileW > 0 && tileH > 0;
    else
      return Usage(("unknown option " + flag).c_str());
    if (!ok) return Usage(("bad value of " + flag).c_str());
  }
  if (!bits) return Usage("reduce needs --bits");
  if (havePalette && bits != 8) return Usage("--palette is the palette of an 8-bit display");
  Side in;
  if (!LoadSide(inPath, "", &in)) return kUsage;
  Pixmap* image = in.pixmap;
  if (image->pixelType != PixelBgr24 && image->pixelType != PixelGrey8) return Usage("reduce reads PPM and PGM files");
  // The display as the test host describes it.
  Palette* display = nullptr;
  if (bits == 8)
    display = LoadPalette(paletteName);
  else if (const int16_t kind = tables::DisplayPaletteKind(bits))
    display = NewPalette(kind, 0);
  if (bits <= 8 && !display) return Fail("cannot make the display palette"), kUsage;
  tables::DisplayReduction reduction(bits, mode);
  RenderParams params{};
  params.displayBits = bits;
  params.displayPalette = display;
  params.reductionMode = &reduction.record;
  bool clear = false;
  const ReductionCallback callback = ChooseReductionCallback(&params, image->pixelType, nullptr, &clear);
  const int32_t w = image->width, h = image->height;
  if (!tileW) tileW = w, tileH = h;
  // A tile larger than the image is the image.
  tileW = std::min(tileW, w);
  tileH = std::min(tileH, h);
  const int32_t bpp = image->pixelType == PixelBgr24 ? 3 : 1;
  // Tiles in window order; each reduces into a tile buffer whose pixels go to the output.
  const int32_t outBits = bits >= 15 ? 8 * bpp : bits;
  const int64_t tileRowBytes64 = (int64_t{tileW} * outBits + 7) / 8 + 4;
  if (tileRowBytes64 * tileH > int64_t{INT32_MAX} || int64_t{w} * h > int64_t{INT32_MAX}) {
    DisposePalette(display);
    return Fail(inPath + ": too large"), kUsage;
  }
  const int32_t tileRowBytes = static_cast<int32_t>(tileRowBytes64);
  std::vector<uint8_t> tile(size_t(tileRowBytes) * size_t(tileH));
  std::vector<int16_t> errors(size_t(ErrorRowEntries(tileW)));
  std::vector<uint8_t> indices(size_t(w) * size_t(h));
  bool reduced = callback != nullptr;
  for (int32_t ty = 0; ty < h && callback; ty += tileH) {
    for (int32_t tx = 0; tx < w; tx += tileW) {
      const int32_t cw = std::min(tileW, w - tx), ch = std::min(tileH, h - ty);
      const int32_t firstRow = h - (ty + ch);  // stored rows run up the window
      const uint8_t* src = image->pixels + size_t(firstRow) * size_t(image->rowBytes) + size_t(bpp) * size_t(tx);
      uint8_t* dst = tile.data();
      if (bits >= 15) {
        for (int32_t k = 0; k < ch; ++k)
          std::memcpy(dst + size_t(k) * size_t(tileRowBytes), src + size_t(k) * size_t(image->rowBytes),
                      size_t(cw * bpp));
      }
      if (clear) std::fill(errors.begin(), errors.end(), int16_t{0});
      reduced &= callback(nullptr, &reduction.record, errors.data(), cw, ch, dst, tileRowBytes, display, 0,
                          bits >= 15 ? dst : src, bits >= 15 ? tileRowBytes : image->rowBytes, nullptr, tx + originX,
                          ty + ch - 1 + originY) == 1;
      for (int32_t k = 0; k < ch; ++k) {
        const uint8_t* row = dst + size_t(k) * size_t(tileRowBytes);
        uint8_t* out = image->pixels + size_t(firstRow + k) * size_t(image->rowBytes) + size_t(bpp) * size_t(tx);
        for (int32_t x = 0; x < cw; ++x) {
          if (bits >= 15) {
            std::memcpy(out + bpp * x, row + bpp * x, size_t(bpp));
          } else {
            indices[size_t(ty + ch - 1 - k) * size_t(w) + size_t(tx + x)] =
                static_cast<uint8_t>(ReducedIndex(row, bits, x));
          }
        }
      }
    }
  }
  bool written;
  if (bits >= 15) {
    written = WriteImage(outPath, in.image, image);
  } else {
    Image out{"P5", w, h, indices};
    Pixmap* grey = NewPixmap(PixelGrey8, w, h, 0, 0);
    written = grey != nullptr || Fail("out of memory");
    if (grey) {
      ImageToPixmap(out, grey);
      written = WriteImage(outPath, out, grey);
      DisposePixmap(grey);
    }
    // The halftone's code bytes are sixteen-colour codes whatever the display palette.
    Palette* shown = bits == 8 && callback && mode == ReduceHalftone ? NewPalette(PaletteFixed16, 0) : display;
    Pixmap* entries = shown ? NewPixmap(PixelBgr24, shown->count, 1, 0, 0) : nullptr;
    if (entries) {
      std::memcpy(entries->pixels, PaletteEntries(shown), size_t(shown->count) * 3);
      written = written && WriteImage(outPath + ".pal.ppm", Image{"P6", shown->count, 1, {}}, entries);
      DisposePixmap(entries);
    } else {
      written = Fail("out of memory");
    }
    if (shown != display) DisposePalette(shown);
  }
  DisposePalette(display);
  if (!written) return kUsage;
  if (!reduced) {
    std::fprintf(stderr, "relievo-raster: %s\n", callback ? "a tile was not reduced" : "no reduction for this display");
    return kRefused;
  }
  return kDone;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "copy") == 0) return RunCopy(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "fill") == 0) return RunFill(argc, argv);
  // reduce is the one command whose argument count is checked here; with too few it falls through
  // to the usage text. copy and fill check theirs themselves.
  if (argc >= 4 && std::strcmp(argv[1], "reduce") == 0) return RunReduce(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "table") == 0)
    return RunTableCommand(std::vector<std::string>(argv + 2, argv + argc));
  // The table commands get only what follows the command name, which is an empty list when nothing
  // does.
  if (argc >= 2 && std::strcmp(argv[1], "make-table") == 0)
    return RunMakeTableCommand(std::vector<std::string>(argv + 2, argv + argc));
  return Usage(
      "expected: copy DST SRC OUT, fill DST OUT --color B0[,B1,B2,B3], reduce IN OUT --bits N, table TABLEFILE "
      "IN OUT or make-table DESCRIPTION OUT");
}
