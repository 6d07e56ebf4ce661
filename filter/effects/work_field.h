// Two-dimensional work fields of the effects: a row table over bytes or 32-bit values,
// optionally a ring where row j shares storage with row j mod ringRows.
#pragma once

#include <cstdint>

struct WorkField {
  int16_t width;
  int16_t rows;
  int16_t depth;
  void** rowTable;  // one pointer per row
  // Ours: ring size and element size, so that disposal and tests need no guesswork.
  int16_t ringRows;
  int16_t elementSize;

  uint8_t* ByteRow(int32_t y) const { return static_cast<uint8_t*>(rowTable[y]); }
  int32_t* WordRow(int32_t y) const { return static_cast<int32_t*>(rowTable[y]); }
};

// A movable block locked for good (one byte for size 0); null when size is negative or
// there is no memory. DisposeBlockPtr takes null.
void* NewBlockPtr(int32_t size);
void DisposeBlockPtr(void* p);

int AllocWorkBlock(void** out, int32_t size);
void FreeWorkBlock(void* p);

int NewWorkField(int32_t width, int32_t rows, int32_t depth, WorkField** out);
int NewWorkField1(int32_t width, int32_t rows, WorkField** out);
int NewByteField(int32_t width, int32_t rows, int32_t depth, WorkField** out);
int NewByteRingField(int32_t width, int32_t rows, int32_t ringRows, int32_t depth, WorkField** out);
int NewWorkRingField(int32_t width, int32_t rows, int32_t ringRows, int32_t depth, WorkField** out);
void DisposeWorkField(WorkField* field);
// Releases the field if any and sets the pointer to null.
void ReleaseWorkField(WorkField*& field);

uint8_t FetchSample(const uint8_t* data, int32_t planes, int32_t stride, int32_t x, int32_t y, int32_t channel);
