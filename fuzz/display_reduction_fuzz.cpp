// The reduction members with the tables a host might hand in: random cube blocks, ordered
// tables, dither matrices, palettes of any size and indices beyond them. Every member either
// reduces or gives up; nothing is read or written outside its rows and tables.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "display/reduction.h"
#include "raster/palette.h"

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "display_reduction_fuzz: %s\n", what);
    std::abort();
  }
}

struct Reader {
  const uint8_t* data;
  size_t size;
  uint8_t Byte() {
    if (!size) return 0;
    --size;
    return *data++;
  }
  int32_t Next(int32_t lo, int32_t hi) {
    uint32_t v = Byte();
    v = v << 8 | Byte();
    return lo + static_cast<int32_t>(v % static_cast<uint32_t>(hi - lo + 1));
  }
};

#define RELIEVO_LIST_MEMBER(name) name,
const ReductionCallback kMembers[] = {RELIEVO_REDUCTION_MEMBERS(RELIEVO_LIST_MEMBER)};
#undef RELIEVO_LIST_MEMBER

Palette* MakePalette(Reader& in, bool fixed) {
  if (fixed) return NewPalette(PaletteFixed236, 0);
  const int32_t count = in.Next(1, 300);
  Palette* p = NewPalette(PaletteCustom2, count);
  if (p)
    for (int32_t i = 0; i < 3 * count; ++i) PaletteEntries(p)[i] = in.Byte();
  return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in{data, size};
  const ReductionCallback member = kMembers[in.Next(0, sizeof kMembers / sizeof kMembers[0] - 1)];
  const int32_t width = in.Next(0, 40), height = in.Next(0, 6);
  // Every source and destination format fits in 4 bytes a pixel.
  const int32_t rowBytes = 4 * width + 4;
  std::vector<uint8_t> src(rowBytes * (height + 1)), dst(rowBytes * (height + 1), 0x5A);
  for (auto& b : src) b = in.Byte();
  std::vector<int16_t> errors(ErrorRowEntries(width));
  for (auto& e : errors) e = static_cast<int16_t>(in.Next(-255, 255));
  // The table block: large enough for the ordered table, a cube block or a matrix word.
  std::vector<uint8_t> block(kOrderedTableBytes);
  for (auto& b : block) b = in.Byte();
  std::vector<uint8_t> entries(in.Next(0, 300));
  for (auto& b : entries) b = in.Byte();
  DitherMatrix matrix{in.Next(-4, 300), in.Next(-3, 64), entries.empty() ? nullptr : entries.data()};
  if (static_cast<size_t>(matrix.size) * static_cast<size_t>(matrix.size > 0 ? matrix.size : 0) > entries.size()) {
    matrix.size = 1;  // the host's entries must hold n x n bytes; nothing can check that
  }
  if (in.Next(0, 1)) {
    DitherMatrix* word = &matrix;
    std::memcpy(block.data(), &word, sizeof word);
  }
  ReductionMode mode{in.Next(0, 7), in.Next(0, 5) ? block.data() : nullptr};
  Palette* display = MakePalette(in, in.Next(0, 1));
  Palette* source = in.Next(0, 3) ? MakePalette(in, false) : nullptr;
  // A host may claim fewer entries than its block holds, never more.
  const int16_t realCount = display ? display->count : 0;
  if (display && in.Next(0, 7) == 0) display->count = static_cast<int16_t>(in.Next(-2, realCount));
  const int32_t xOrigin = in.Next(-1000, 1000), yOrigin = in.Next(-1000, 1000);
  const int32_t result = member(nullptr, in.Next(0, 4) ? &mode : nullptr, errors.data(), width, height, dst.data(),
                                rowBytes, display, 0, src.data(), rowBytes, source, xOrigin, yOrigin);
  Check(result == 0 || result == 1, "a result other than 0 or 1");
  for (size_t i = rowBytes * height; i < dst.size(); ++i) Check(dst[i] == 0x5A, "a write beyond the rows");
  if (display) {
    display->count = realCount;
    DisposePalette(display);
  }
  if (source) DisposePalette(source);
  return 0;
}
