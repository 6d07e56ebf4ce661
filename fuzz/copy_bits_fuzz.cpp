// CopyBits with whatever a caller might hand it: random pixmaps of every type (headers
// sometimes broken), palettes of any count, run masks and planes sound or not, states,
// rectangles anywhere and every operation code, and the dispatchers called directly with
// rectangles that were never clipped. Nothing may read or write outside a block (the
// sanitizers watch), and no row outside the clipped destination rectangle may change.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "raster/copy_bits.h"
#include "raster/global_block.h"
#include "raster/graphics_state.h"
#include "raster/masks.h"
#include "raster/palette.h"
#include "raster/pixmap.h"
#include "raster/raster_ops.h"
#include "raster/transfer_families.h"

namespace {

// Hands out the input piece by piece and gives zeros once it is used up, so even an empty input
// makes a complete and repeatable case.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  int32_t Range(int32_t lo, int32_t hi) {
    uint32_t v = static_cast<uint32_t>(Byte()) | static_cast<uint32_t>(Byte()) << 8;
    // Both ends can be drawn, and hi must not be below lo. Range(-8, 40) spans 49 values, so a v
    // of 100 gives 100 % 49 = 2 and the result -6.
    return lo + static_cast<int32_t>(v % static_cast<uint32_t>(hi - lo + 1));
  }
  // Four bytes, highest first, built up in unsigned arithmetic so that shifting into the top bit
  // is well defined.
  int32_t Word() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | Byte();
    return static_cast<int32_t>(v);
  }
  // Mostly small coordinates, now and then anything at all.
  int32_t Coordinate(int32_t size = 40) { return Byte() < 16 ? Word() : Range(-8, size); }
  // A first byte below 16, one value in sixteen, gives any 32-bit number, zero and negatives
  // included. Otherwise the extent is 1 to 45, which can still exceed the largest pixmap made
  // here, 40 by 20.
  int32_t Extent() { return Byte() < 16 ? Word() : Range(1, 45); }
  // Bytes from a generator seeded by the input, so that pixels do not use the input up.
  void Fill(uint8_t* p, size_t n) {
    // However large n is, only four input bytes are spent. The low bit is forced on because a
    // xorshift state of zero would stay zero and fill the block with zeros.
    uint32_t x = static_cast<uint32_t>(Word()) | 1u;
    for (size_t i = 0; i < n; ++i) {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      p[i] = static_cast<uint8_t>(x >> 24);
    }
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "copy_bits_fuzz: %s\n", what);
    std::abort();
  }
}

const uint32_t kTypes[] = {PixelMono1, PixelGrey8, PixelBgr24, PixelCmyk32, PixelIndexed, PixelFixed236, PixelFixed16};

struct Made {
  Pixmap* pixmap = nullptr;
  Palette* palette = nullptr;  // owned here when the pixmap borrows it
  // The row length the pixmap was created with, kept because the header's own copy may be
  // falsified later.
  int32_t goodRowBytes = 0;
};

// Builds a random pixmap. A nonzero like is taken as the type at least half the time, so that
// source and destination often match. The pixmap is null if an allocation failed, though the
// palette may then be set. Header fields are falsified last, after the fills and masks have used
// the true sizes.
Made MakePixmap(Input& in, uint32_t like) {
  Made m;
  const uint32_t type = like && in.Byte() < 128 ? like : kTypes[in.Range(0, 6)];
  const int32_t w = in.Range(1, 40), h = in.Range(1, 20);
  if (type == PixelIndexed) {
    m.palette = in.Byte() < 128 ? NewPalette(PaletteFixed236, 0) : NewPalette(PaletteCustom2, in.Range(1, 256));
    if (!m.palette) return m;
    if (m.palette->kind == PaletteCustom2)
      in.Fill(PaletteEntries(m.palette), 3 * static_cast<size_t>(m.palette->count));
    m.pixmap = NewIndexedPixmap(m.palette, w, h, 8, 1, 0, 0);
  } else {
    m.pixmap = NewPixmap(type, w, h, 0, 0);
  }
  if (!m.pixmap) return m;
  m.goodRowBytes = m.pixmap->rowBytes;
  in.Fill(m.pixmap->pixels, static_cast<size_t>(m.pixmap->rowBytes) * static_cast<size_t>(h));
  const uint8_t masks = in.Byte();
  if (masks & 1) {
    std::vector<uint8_t> weights(static_cast<size_t>(w) * h);
    in.Fill(weights.data(), weights.size());
    // Weights become all or nothing: bytes 0 to 159 turn into 255 and the rest into 0, so about
    // five pixels in eight get full weight.
    for (auto& v : weights) v = v < 160 ? 255 : 0;
    MaskRuns* runs = NewMaskRunsFromWeights(weights.data(), w, w, h);
    if (runs && (masks & 4) && in.Byte() < 48) {  // a broken run mask: bytes anywhere, counts anything
      runs->rowCount = in.Range(0, h + 2);
      if (runs->rowBytes > 0 && (masks & 8)) in.Fill(runs->rows, runs->rowBytes);
    }
    DisposeMaskRuns(SetPixmapMaskRuns(m.pixmap, runs));
  }
  if (masks & 2) {
    MaskPlane* plane = NewMaskPlane(w, h);
    if (plane) {
      in.Fill(plane->base, static_cast<size_t>(plane->rowBytes) * static_cast<size_t>(h));
      // A plane may claim to be smaller than it was made but not larger, because a claim beyond
      // the allocation could not be detected from the header.
      if ((masks & 16) && in.Byte() < 48) plane->width = in.Range(0, w);
      if ((masks & 32) && in.Byte() < 48) plane->height = in.Range(0, h);
    }
    m.pixmap->maskPlane = plane;
  }
  if ((masks & 64) && in.Byte() < 64) {  // a header that lies
    switch (in.Range(0, 3)) {
      // Goes from slightly negative up to the true length. A longer row would lead past the block
      // with nothing in the header to show it.
      case 0: m.pixmap->rowBytes = in.Range(-4, m.goodRowBytes); break;
      case 1: m.pixmap->bitsPerPixel = in.Range(0, 40); break;
      case 2: m.pixmap->pixelType = static_cast<uint32_t>(in.Range(0, 12)); break;
      case 3:
        // A count beyond the entries a palette holds cannot be seen; outside 1..256 it can.
        if (m.pixmap->palette) {
          int32_t count = in.Range(-3, 300);
          // For a palette of 10 entries, a drawn 200 is cut to 10, while -3, 0 or 300 stay as they
          // are, being recognisably wrong.
          if (count >= 1 && count <= 256) count = std::min<int32_t>(count, m.pixmap->palette->count);
          m.pixmap->palette->count = static_cast<int16_t>(count);
        }
        break;
    }
  }
  return m;
}

// Restores what the header lied about, so that the pixmap is disposed as it was made.
void Dispose(Made& m, uint32_t type, int32_t bits, int32_t count) {
  // The palette is made before the pixmap, so it can exist alone when creating the pixmap failed.
  if (!m.pixmap) {
    DisposePalette(m.palette);
    return;
  }
  // Put back before DisposePixmap, which gets the row length the block was created with.
  m.pixmap->rowBytes = m.goodRowBytes;
  m.pixmap->pixelType = type;
  m.pixmap->bitsPerPixel = bits;
  if (m.pixmap->palette) m.pixmap->palette->count = static_cast<int16_t>(count);
  // The pixmap borrows the palette, so it goes first and the palette after it.
  DisposePixmap(m.pixmap);
  DisposePalette(m.palette);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  Made dst = MakePixmap(in, 0);
  // Made second so that it can be offered the destination's type; zero stands for no preference.
  Made src = MakePixmap(in, dst.pixmap ? dst.pixmap->pixelType : 0);
  const uint32_t dstType = dst.pixmap ? dst.pixmap->pixelType : 0, srcType = src.pixmap ? src.pixmap->pixelType : 0;
  const int32_t dstBits = dst.pixmap ? dst.pixmap->bitsPerPixel : 0,
                srcBits = src.pixmap ? src.pixmap->bitsPerPixel : 0;
  const int32_t dstCount = dst.pixmap && dst.pixmap->palette ? dst.pixmap->palette->count : 0;
  const int32_t srcCount = src.pixmap && src.pixmap->palette ? src.pixmap->palette->count : 0;

  GraphicsState* state = nullptr;
  // About half the cases run with a null state, which CopyBits and the dispatchers have to accept.
  if (in.Byte() & 1) {
    state = NewGraphicsState();
    if (state) {
      SetOpacity(state, in.Byte());
      SetBlendMode(state, in.Range(-2, 25));
      state->scalingMode = in.Range(0, 2);
    }
  }
  // Fifteen cases in sixteen use the separate source. The others pass the destination as its own
  // source, so that reads and writes share one block, or no source at all.
  Pixmap* srcArg = in.Byte() < 240 ? src.pixmap : (in.Byte() & 1 ? dst.pixmap : nullptr);
  const int32_t op = in.Range(-1, 18);
  const int32_t dx = in.Coordinate(), dy = in.Coordinate(16), dw = in.Extent(), dh = in.Extent();
  int32_t sx = in.Coordinate(), sy = in.Coordinate(16), sw = in.Extent(), sh = in.Extent();
  // Three cases in four get equal source and destination sizes; in the rest the extents are drawn
  // separately and usually differ.
  if (in.Byte() < 192) {
    sw = dw;
    sh = dh;
  }

  // The snapshot is divided into rows by goodRowBytes, so CopyBits must see the same row length.
  // Otherwise a row it wrote would not be the row compared here.
  if (dst.pixmap && dst.goodRowBytes == dst.pixmap->rowBytes) {
    std::vector<uint8_t> before(dst.pixmap->pixels,
                                dst.pixmap->pixels + static_cast<size_t>(dst.goodRowBytes) * dst.pixmap->height);
    int32_t result = CopyBits(state, dst.pixmap, dx, dy, dw, dh, srcArg, sx, sy, sw, sh, op);
    Check(result == 0 || result == 1, "a result other than 0 or 1");
    IntRect dr, sr;
    // For these three codes the destination rectangle also serves as the source in the clipping
    // below, and srcArg with its coordinates is left out.
    const bool inPlace = op == 6 || op == 15 || op == 16;
    const Pixmap* s = inPlace ? dst.pixmap : srcArg;
    // Clips the same rectangles again to learn which rows the call was allowed to change. dr is
    // read below only if this gives a nonzero result.
    int32_t clipped = s ? (inPlace ? ClipCopyRects(dst.pixmap, dx, dy, dw, dh, &dr, dst.pixmap, dx, dy, dw, dh, &sr)
                                   : ClipCopyRects(dst.pixmap, dx, dy, dw, dh, &dr, s, sx, sy, sw, sh, &sr))
                        : 0;
    for (int32_t y = 0; y < dst.pixmap->height; ++y) {
      // Both edges are inclusive and bottom is the smaller number: bottom 3 and top 5 exempt rows
      // 3, 4 and 5. When the call returned 0 or nothing was left after clipping, no row is exempt
      // and the whole pixmap must be unchanged.
      if (clipped && result && y >= dr.bottom && y <= dr.top) continue;
      Check(std::memcmp(before.data() + static_cast<size_t>(y) * dst.goodRowBytes,
                        dst.pixmap->pixels + static_cast<size_t>(y) * dst.goodRowBytes, dst.goodRowBytes) == 0,
            "a row outside the destination rectangle changed");
    }
  }
  // The dispatchers straight, with rectangles nobody clipped.
  if (dst.pixmap && src.pixmap && (in.Byte() & 3) == 0) {
    // The four sides are drawn independently, so a rectangle may be inverted, empty or far outside
    // its pixmap.
    IntRect dr = {in.Coordinate(), in.Coordinate(), in.Coordinate(), in.Coordinate()};
    IntRect sr = {in.Coordinate(), in.Coordinate(), in.Coordinate(), in.Coordinate()};
    const int32_t flags = in.Range(0, 15);
    int32_t (*const dispatchers[])(const GraphicsState*, Pixmap*, const IntRect*, const Pixmap*, const IntRect*,
                                   int32_t) = {
        BlitTransfer, BlitDestinationPlane, BlitSourceRuns, BlitSourcePlane, BlitInvert, BlitAnd, BlitOr, BlitXor,
        BlitAndNot};
    // The table holds nine dispatchers with one shared signature, so the index range 0 to 8 must
    // change along with the table.
    int32_t r = dispatchers[in.Range(0, 8)](state, dst.pixmap, &dr, src.pixmap, &sr, flags);
    Check(r == 0 || r == 1, "a dispatcher result other than 0 or 1");
  }
  DisposeGraphicsState(state);
  Dispose(dst, dstType, dstBits, dstCount);
  Dispose(src, srcType, srcBits, srcCount);
  return 0;
}
