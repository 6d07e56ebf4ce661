/*
 * Builds, walks and frees the two kinds of mask. Run rows differ in length, so reaching row y
 * means stepping over the y rows before it. Inside a row, FindMaskRun enters at some x and gives
 * the index from which NextMaskRun goes on, run by run. The builder passes over the weights twice
 * with one encoder, first to size the row block, then to fill it.
 */
#include "raster/masks.h"

#include <cstddef>

#include "raster/global_block.h"

namespace {
constexpr uint32_t kMaskRowHeader = 4;
}  // namespace

const MaskRow* GetMaskRow(const MaskRuns* runs, int32_t y) {
  if (!runs || !runs->rows || y < 0 || y >= runs->rowCount) return nullptr;
  const MaskRow* row = reinterpret_cast<const MaskRow*>(runs->rows);
  for (int32_t i = 0; i < y; ++i) {
    if (MaskRowLength(row) < kMaskRowHeader) return nullptr;  // a broken row ends the walk
    row = NextMaskRow(row);
  }
  return row;
}

int32_t FindMaskRun(const MaskRow* row, int32_t x, int32_t* startOut, int32_t* lengthOut) {
  int32_t n = MaskRowEntryCount(row);
  // A row without runs is only its length word: 4 / 2 - 2 = 0 entries.
  if (n <= 1) return -1;
  uint32_t start = MaskRowEntry(row, 0);
  // i stays on the odd entries, the runs. With entries 3, 4, 2, 5 and x = 7, the first run ends at
  // 7, which is not after x, so start becomes 9 and i 3; the result is 3 with start 9 and length
  // 5.
  for (int32_t i = 1;;) {
    uint32_t end = start + MaskRowEntry(row, i);
    if (end > static_cast<uint32_t>(x)) {
      *startOut = static_cast<int32_t>(start);
      *lengthOut = static_cast<int32_t>(MaskRowEntry(row, i));
      return i;
    }
    if (i + 1 >= n) return -1;
    start = end + MaskRowEntry(row, i + 1);
    i += 2;
    if (i >= n) return -1;
  }
}

int32_t NextMaskRun(const MaskRow* row, int32_t* advanceOut, int32_t* lengthOut, int32_t index) {
  int32_t n = MaskRowEntryCount(row);
  // An index of -1 from FindMaskRun ends here too. With entries 3, 4, 2, 5 and index 1, the
  // advance is 4 + 2 = 6, from start 3 to start 9.
  if (index < 0 || index + 2 >= n) return -1;
  *advanceOut = static_cast<int32_t>(MaskRowEntry(row, index) + MaskRowEntry(row, index + 1));
  *lengthOut = static_cast<int32_t>(MaskRowEntry(row, index + 2));
  return index + 2;
}

int32_t DisposeMaskRuns(MaskRuns* runs) {
  if (!runs) return 1;
  // The rows are a block of their own, and their pointer lives in the header, so they go first.
  FreeGlobalBlock(runs->rows);
  FreeGlobalBlock(runs);
  return 1;
}

int32_t DisposeMaskPlane(MaskPlane* plane) {
  FreeGlobalBlock(plane);
  return 1;
}

namespace {

// Writes a row's (gap, run) pairs at out when given; returns the number of entries. A row
// that ends outside the mask needs no closing gap.
int32_t EncodeMaskRow(const uint8_t* w, int32_t width, uint8_t* out) {
  int32_t n = 0;
  // Each gap counts from the end of the run before it. Weights 0 0 5 9 0 give the one pair 2, 2
  // and a record of 8 bytes.
  for (int32_t x = 0, gapStart = 0; x < width; gapStart = x) {
    while (x < width && w[x] == 0) ++x;
    if (x == width) break;
    int32_t runStart = x;
    while (x < width && w[x] != 0) ++x;
    if (out) {
      uint16_t pair[2] = {static_cast<uint16_t>(runStart - gapStart), static_cast<uint16_t>(x - runStart)};
      std::memcpy(out + kMaskRowHeader + 2 * n, pair, sizeof pair);
    }
    n += 2;
  }
  if (out) {
    // n is even, so each record is a multiple of 4 bytes long.
    uint32_t length = kMaskRowHeader + 2 * static_cast<uint32_t>(n);
    std::memcpy(out, &length, sizeof length);
  }
  return n;
}

}  // namespace

MaskRuns* NewMaskRunsFromWeights(const uint8_t* weights, int32_t weightRowBytes, int32_t width, int32_t height) {
  if (width < 0 || width > 0xFFFF || height < 0 || (height > 0 && width > 0 && weightRowBytes < width)) return nullptr;
  auto weightRow = [&](int32_t y) { return weights + static_cast<ptrdiff_t>(y) * weightRowBytes; };
  uint64_t blockBytes = 0;
  for (int32_t y = 0; y < height; ++y)
    blockBytes += kMaskRowHeader + 2ull * EncodeMaskRow(weightRow(y), width, nullptr);
  auto* runs = static_cast<MaskRuns*>(AllocGlobalBlock(sizeof(MaskRuns)));
  if (!runs) return nullptr;
  *runs = MaskRuns{nullptr, height, static_cast<uint32_t>(blockBytes)};
  if (blockBytes > 0) {
    runs->rows = static_cast<uint8_t*>(AllocGlobalBlockChecked(blockBytes));
    if (!runs->rows) {
      FreeGlobalBlock(runs);
      return nullptr;
    }
  }
  uint8_t* out = runs->rows;
  // Each step must equal the size counted for that row in the first pass, or the rows would
  // overrun the block.
  for (int32_t y = 0; y < height; ++y) out += kMaskRowHeader + 2 * EncodeMaskRow(weightRow(y), width, out);
  return runs;
}

MaskPlane* NewMaskPlane(int32_t width, int32_t height) {
  if (width < 0 || height < 0) return nullptr;
  // Rounds up to a multiple of 4, so width 5 gives 8; 64 bits keep the sum from overflowing.
  int64_t rowBytes = (int64_t{width} + 3) & ~int64_t{3};
  auto* plane = static_cast<MaskPlane*>(AllocGlobalBlockChecked(sizeof(MaskPlane) + rowBytes * height));
  if (!plane) return nullptr;
  *plane = MaskPlane{static_cast<int32_t>(rowBytes), reinterpret_cast<uint8_t*>(plane + 1), width, height};
  std::memset(plane->base, 0, static_cast<size_t>(rowBytes * height));
  return plane;
}
