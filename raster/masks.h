// Pixmap masks: MaskRuns, a run-length 1-bit mask made of MaskRow records, and MaskPlane,
// an 8-bit weight plane (0 outside, 255 fully inside). Rows count from the bottom.
#pragma once

#include <cstdint>
#include <cstring>

// One run-length row: the byte length of the record (length word included), then
// length / 2 - 2 u16 entries gap, run, gap, run, ... counted from x = 0. Rows follow one
// another in one block.
struct MaskRow {
  uint32_t length;
};

struct MaskRuns {
  uint8_t* rows;  // the row block, row 0 first; null: no run mask
  int32_t rowCount;
  uint32_t rowBytes;  // bytes of the row block
};

struct MaskPlane {
  int32_t rowBytes;
  uint8_t* base;  // weight of (x, y) at base + y * rowBytes + x
  int32_t width;
  int32_t height;
};

inline uint32_t MaskRowLength(const MaskRow* row) {
  uint32_t length;
  std::memcpy(&length, row, sizeof length);
  return length;
}
inline int32_t MaskRowEntryCount(const MaskRow* row) { return static_cast<int32_t>(MaskRowLength(row) / 2) - 2; }
inline uint32_t MaskRowEntry(const MaskRow* row, int32_t i) {
  uint16_t e;
  std::memcpy(&e, reinterpret_cast<const uint8_t*>(row) + 4 + 2 * i, sizeof e);
  return e;
}
inline const MaskRow* NextMaskRow(const MaskRow* row) {
  return reinterpret_cast<const MaskRow*>(reinterpret_cast<const uint8_t*>(row) + MaskRowLength(row));
}

// Row y of the mask; null without rows or for a row outside the mask.
const MaskRow* GetMaskRow(const MaskRuns* runs, int32_t y);
// The first run of the row that ends after x: its index (or -1), absolute start and length.
int32_t FindMaskRun(const MaskRow* row, int32_t x, int32_t* startOut, int32_t* lengthOut);
// From the run at index: the distance to the next run's start and its length; its index or -1.
int32_t NextMaskRun(const MaskRow* row, int32_t* advanceOut, int32_t* lengthOut, int32_t index);

int32_t DisposeMaskRuns(MaskRuns* runs);
int32_t DisposeMaskPlane(MaskPlane* plane);

// Run masks of the non-zero bytes of a weight map (one byte per pixel, rows bottom first);
// null when memory is short or the width does not fit a run entry.
MaskRuns* NewMaskRunsFromWeights(const uint8_t* weights, int32_t weightRowBytes, int32_t width, int32_t height);
// A weight plane of the size, every weight 0, rows padded to 4 bytes; one block.
MaskPlane* NewMaskPlane(int32_t width, int32_t height);
