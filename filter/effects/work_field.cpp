#include "filter/effects/work_field.h"

#include <algorithm>
#include <cstddef>

#include "platform/global_memory.h"

// Storage layout. The header and the row table share one block; the rows live in a few
// strips of whole rows, each one movable block of at most kStripBytes (a single row may
// be longer). One block per row would exhaust the platform's movable handles (Wine has
// 65,536 per process) on tall images, and a single block for a large field is hard to
// find in a fragmented 32-bit address space. A ring allocates only its ringRows rows;
// the table repeats them.

namespace {

constexpr int64_t kStripBytes = 8 << 20;
constexpr int32_t kMaxDimension = 32767;  // the header's counts are 16-bit

int32_t RowsPerStrip(int64_t rowBytes, int32_t ringRows) {
  if (rowBytes == 0) return std::max(ringRows, 1);
  return static_cast<int32_t>(std::clamp<int64_t>(kStripBytes / rowBytes, 1, std::max(ringRows, 1)));
}

int64_t RowBytes(const WorkField& f) { return static_cast<int64_t>(f.width) * f.depth * f.elementSize; }

int NewField(int32_t width, int32_t rows, int32_t ringRows, int32_t depth, int32_t elementSize, WorkField** out) {
  *out = nullptr;
  if (width < 0 || rows < 0 || depth < 1 || ringRows < 0) return -1;
  if (width > kMaxDimension || rows > kMaxDimension || depth > kMaxDimension) return -1;
  if (rows > 0 && ringRows < 1) return -1;
  ringRows = std::min(ringRows, rows);  // a ring at least as tall as the field is the field
  int64_t rowBytes = static_cast<int64_t>(width) * depth * elementSize;
  if (rowBytes * ringRows > INT32_MAX) return -1;

  void* header = nullptr;
  int64_t headerBytes = sizeof(WorkField) + static_cast<int64_t>(rows) * sizeof(void*);
  if (AllocWorkBlock(&header, static_cast<int32_t>(headerBytes)) != 0) return -1;
  WorkField* field = static_cast<WorkField*>(header);
  field->width = static_cast<int16_t>(width);
  field->rows = static_cast<int16_t>(rows);
  field->depth = static_cast<int16_t>(depth);
  field->ringRows = static_cast<int16_t>(ringRows);
  field->elementSize = static_cast<int16_t>(elementSize);
  field->rowTable = reinterpret_cast<void**>(field + 1);

  int32_t perStrip = RowsPerStrip(rowBytes, ringRows);
  for (int32_t first = 0; first < ringRows; first += perStrip) {
    int32_t count = std::min(perStrip, ringRows - first);
    void* strip = nullptr;
    if (AllocWorkBlock(&strip, static_cast<int32_t>(rowBytes * count)) != 0) {
      DisposeWorkField(field);  // the unfilled table entries are null
      return -1;
    }
    for (int32_t j = 0; j < count; ++j) field->rowTable[first + j] = static_cast<uint8_t*>(strip) + rowBytes * j;
  }
  for (int32_t j = ringRows; j < rows; ++j) field->rowTable[j] = field->rowTable[j % ringRows];
  *out = field;
  return 0;
}

}  // namespace

// A zero size still gets one byte, because a movable block of no bytes has no address to lock.
void* NewBlockPtr(int32_t size) {
  if (size < 0) return nullptr;
  MovableHandle h = AllocMovable(static_cast<uint32_t>(std::max<int32_t>(size, 1)));
  if (!h) return nullptr;
  void* p = LockMovable(h);
  if (!p) FreeMovable(h);
  return p;
}

void DisposeBlockPtr(void* p) {
  if (!p) return;
  MovableHandle h = MovableFromPointer(p);
  if (!h) return;
  UnlockMovable(h);
  FreeMovable(h);
}

int AllocWorkBlock(void** out, int32_t size) {
  *out = NewBlockPtr(size);
  return *out ? 0 : -1;
}

void FreeWorkBlock(void* p) { DisposeBlockPtr(p); }

int NewWorkField(int32_t width, int32_t rows, int32_t depth, WorkField** out) {
  return NewField(width, rows, rows, depth, sizeof(int32_t), out);
}

int NewWorkField1(int32_t width, int32_t rows, WorkField** out) { return NewWorkField(width, rows, 1, out); }

int NewByteField(int32_t width, int32_t rows, int32_t depth, WorkField** out) {
  return NewField(width, rows, rows, depth, 1, out);
}

int NewByteRingField(int32_t width, int32_t rows, int32_t ringRows, int32_t depth, WorkField** out) {
  return NewField(width, rows, ringRows, depth, 1, out);
}

int NewWorkRingField(int32_t width, int32_t rows, int32_t ringRows, int32_t depth, WorkField** out) {
  return NewField(width, rows, ringRows, depth, sizeof(int32_t), out);
}

void DisposeWorkField(WorkField* field) {
  if (!field) return;
  int32_t perStrip = RowsPerStrip(RowBytes(*field), field->ringRows);
  for (int32_t first = 0; first < field->ringRows; first += perStrip) FreeWorkBlock(field->rowTable[first]);
  FreeWorkBlock(field);
}

void ReleaseWorkField(WorkField*& field) {
  DisposeWorkField(field);
  field = nullptr;
}

uint8_t FetchSample(const uint8_t* data, int32_t planes, int32_t stride, int32_t x, int32_t y, int32_t channel) {
  const uint8_t* p = data + static_cast<ptrdiff_t>(x) * planes + static_cast<ptrdiff_t>(y) * stride;
  return planes == 3 ? p[channel] : p[0];
}
