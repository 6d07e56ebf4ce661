// The row processor: converts an image row by row through a colour table and can sharpen
// it with a 5 x 5 unsharp mask at the same time. Rows go in top to bottom; each finished
// row comes back, in order, through the descriptor's row callback (two rows late when sharpening).
#pragma once

#include <cstddef>
#include <cstdint>

#include "color/color_table.h"

struct RowDescriptor {
  int32_t width;         // pixels
  int32_t channels;      // 1, 3 or 4
  int32_t space;         // ColorSpaceCode, -1 not yet known
  int32_t planar;        // 1: one plane of width bytes per channel
  int32_t channelOrder;  // channel i at position (channelOrder >> 2i) & 3
  uint8_t* data;
  int32_t userWord;  // passed through to the callback
};
static_assert(offsetof(RowDescriptor, width) == 0);
static_assert(offsetof(RowDescriptor, channels) == 4);
static_assert(offsetof(RowDescriptor, space) == 8);
static_assert(offsetof(RowDescriptor, planar) == 12);
static_assert(offsetof(RowDescriptor, channelOrder) == 16);
static_assert(offsetof(RowDescriptor, data) == 20);
static_assert(offsetof(RowDescriptor, userWord) == 24);
static_assert(sizeof(RowDescriptor) == 28);

enum RowProcessorMode : int32_t {
  kRowCopy = 0,
  kRowTable = 1,
  kRowSharpen = 2,
  kRowTableThenSharpen = 3,
  kRowSharpenThenTable = 4,
};

struct RowProcessor {
  int32_t mode;
  ColorTransform* transform;  // null without table
  int32_t sharpenChannel;     // -1 every channel, 0..3 one
  int32_t sharpenAmount;
  int32_t divisor;        // 25 - amount
  int32_t weight;         // (amount x 32768 + 12) / 25
  RowDescriptor slot[5];  // slot 0 the oldest, slot 4 the newest
  int32_t rowWidth;
  int32_t rowCount;
  int32_t rowsReceived;
  RowCallback callback;
  int32_t sharpening;
  size_t bufferBytes;
};

// Pointers to channels 0..3 of a row (null beyond its channels) and the pixel stride.
void GetRowChannelPointers(const RowDescriptor* row, uint8_t* pointers[4], int32_t* stride);
// 0 when the codes of the row's channels are all different and each names one of the
// channels (always for one channel), else -1.
int32_t CheckChannelOrder(int32_t channels, int32_t order);

RowProcessor* CreateRowProcessor(const ColorTableSpec* spec);
// 0, -1 for a bad or mismatching row (or one beyond the count), or the callback's error.
int32_t ProcessRow(RowProcessor* processor, const RowDescriptor* row);
void DisposeRowProcessor(RowProcessor* processor);
