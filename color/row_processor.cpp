/*
 * Takes the rows of an image one at a time, converts them through a colour table, sharpens them
 * with a 5 x 5 box, or both, and hands each finished row to a callback. ProcessRow puts a row into
 * slot 4; when sharpening, slots 0 to 3 keep the four rows before it and the output runs two rows
 * behind the input. The mode fixed at creation decides whether the table is applied on entry or
 * just before output. Exactly rowCount rows must be fed, because the last two are released only
 * when the final one arrives.
 */
#include "color/row_processor.h"

#include <initializer_list>

#include "platform/byte_rules.h"

namespace {

// Keeps four bytes a pixel at 67108864 per row, so the int32 column offsets cannot overflow.
constexpr int32_t kWidestRow = 1 << 24;

// The second byte is looked at even when the first is zero: an otherwise empty path with R there
// still selects a table.
bool UsesTable(const ColorTableSpec* spec) { return spec->path[0] != 0 || spec->path[1] == 'R'; }
bool IsLabSpace(int32_t space) { return space == kColorSpaceLab7 || space == kColorSpaceLab8; }

// Goes through both rows' channel pointers, so the two may differ in channel order and in planar
// or interleaved layout.
void CopyChannels(const RowDescriptor* from, RowDescriptor* to, int32_t channels, int32_t width) {
  uint8_t* src[4];
  uint8_t* dst[4];
  int32_t srcStride, dstStride;
  GetRowChannelPointers(from, src, &srcStride);
  GetRowChannelPointers(to, dst, &dstStride);
  for (int32_t c = 0; c < channels; ++c)
    for (int32_t x = 0; x < width; ++x) dst[c][x * dstStride] = src[c][x * srcStride];
}

int32_t ApplyTo(const ColorTransform* transform, const RowDescriptor* from, const RowDescriptor* to, int32_t width) {
  uint8_t* src[4];
  uint8_t* dst[4];
  int32_t srcStride, dstStride;
  GetRowChannelPointers(from, src, &srcStride);
  GetRowChannelPointers(to, dst, &dstStride);
  return ApplyColorTransform(transform, width, src, srcStride, dst, dstStride);
}

// The slot itself, converted in place at the slot's own stride for reading and writing.
int32_t ApplyInPlace(const ColorTransform* transform, const RowDescriptor* slot, int32_t width) {
  return ApplyTo(transform, slot, slot, width);
}

// Walks one channel of the five rows with a 5 x 5 box sum kept over a ring of five column
// sums, and hands each sharpenable column x - 2 of the middle row, with its value before
// clamping, to put. Column x is read before put sees x - 2, so put may write into one of
// the five rows (slot 0's buffer holds the oldest row and takes the result).
template <typename Put>
void WalkSharpened(const RowProcessor* p, uint8_t* const rows[5], int32_t stride, Put put) {
  const int32_t s = p->sharpenAmount;
  int32_t column[5] = {};
  int32_t box = 0;
  for (int32_t x = 0, ring = 0; x < p->rowWidth; ++x, ring = ring == 4 ? 0 : ring + 1) {
    const int32_t at5 = x * stride;
    const int32_t sum = rows[0][at5] + rows[1][at5] + rows[2][at5] + rows[3][at5] + rows[4][at5];
    // column[ring] still holds the sum from five columns back, or 0 at the start, so the box
    // slides at the cost of one new column.
    box += sum - column[ring];
    column[ring] = sum;
    if (x < 4) continue;
    const int32_t at = x - 2;
    const int32_t c = rows[2][at * stride];
    // weight is s / 25 in 15-bit fixed point, so a is s times the box mean, rounded. The largest
    // product, 6375 * 31457, fits int32.
    const int32_t a = (box * p->weight + 16384) >> 15;
    // With s = 5, a middle value of 120 and 100 all around: box = 2520, a = 504, and (3000 - 504 +
    // 10) / 20 = 125. A flat area of 100 stays 100. s is at most 24, so the divisor is never 0.
    put(at, c, (25 * c - a + ((25 - s) >> 1)) / (25 - s));  // c + s (c - mean) / (25 - s)
  }
}

// The middle row (slot 2) sharpened into slot 0's buffer.
void SharpenMiddleRow(RowProcessor* p, int32_t channels, int32_t space) {
  const int32_t width = p->rowWidth;
  uint8_t* ptr[5][4];
  int32_t stride = 1;
  // All slots share one layout, so the stride from the last call holds for each of them.
  for (int r = 0; r < 5; ++r) GetRowChannelPointers(&p->slot[r], ptr[r], &stride);
  auto copyColumn = [&](int32_t c, int32_t x) { ptr[0][c][x * stride] = ptr[2][c][x * stride]; };
  // Columns 0, 1, width - 2 and width - 1 as far as they exist, after the walk has read them.
  auto copyEdges = [&](int32_t c) {
    for (int32_t x : {0, 1, width - 2, width - 1})
      if (x >= 0 && x < width) copyColumn(c, x);
  };
  if (IsLabSpace(space) || p->sharpenChannel < 0) {
    // In a Lab space only the first channel is sharpened; the other two are copied unchanged.
    const int32_t sharpened = IsLabSpace(space) ? 1 : channels;
    for (int32_t c = 0; c < channels; ++c) {
      if (c < sharpened) {
        uint8_t* rows[5] = {ptr[0][c], ptr[1][c], ptr[2][c], ptr[3][c], ptr[4][c]};
        uint8_t* out = ptr[0][c];
        WalkSharpened(p, rows, stride,
                      [&](int32_t at, int32_t, int32_t result) { out[at * stride] = ClampByte(result); });
        copyEdges(c);
      } else {
        for (int32_t x = 0; x < width; ++x) copyColumn(c, x);
      }
    }
    return;
  }
  const int32_t c = p->sharpenChannel;
  // The chosen channel does not exist in this row, for example channel 3 of three, so the middle
  // row passes through unsharpened.
  if (c >= channels) {
    for (int32_t ch = 0; ch < channels; ++ch)
      for (int32_t x = 0; x < width; ++x) copyColumn(ch, x);
    return;
  }
  // The one channel's change (before clamping) goes to every channel of the pixel.
  uint8_t* rows[5] = {ptr[0][c], ptr[1][c], ptr[2][c], ptr[3][c], ptr[4][c]};
  // If the channel goes from 120 to 125, every channel of the pixel gains 5, and one at 252 is
  // clamped to 255.
  WalkSharpened(p, rows, stride, [&](int32_t at, int32_t value, int32_t result) {
    for (int32_t ch = 0; ch < channels; ++ch)
      ptr[0][ch][at * stride] = ClampByte(ptr[2][ch][at * stride] + result - value);
  });
  // Must follow the walk, which still needs the oldest row's edge columns in slot 0. Rows narrower
  // than five columns are copied entirely by this step.
  for (int32_t ch = 0; ch < channels; ++ch) copyEdges(ch);
}

void CopySlot(RowProcessor* p, int32_t from, int32_t to) {
  ColorTableMemCopy(p->slot[to].data, p->slot[from].data, p->bufferBytes);
  p->slot[to].userWord = p->slot[from].userWord;
}

// The callback sees the slot itself, whose buffer is reused for later rows, so it must copy
// whatever it wants to keep.
int32_t Emit(RowProcessor* p, int32_t index) { return p->callback(&p->slot[index]); }

// Rows change slots by exchanging pointers, so every buffer still belongs to one slot and is freed
// once.
void FreeBuffers(RowProcessor* p) {
  for (RowDescriptor& s : p->slot) {
    ColorTableFree(s.data);
    s.data = nullptr;
  }
}

}  // namespace

void GetRowChannelPointers(const RowDescriptor* row, uint8_t* pointers[4], int32_t* stride) {
  for (int32_t i = 0; i < 4; ++i) {
    // Two bits per channel, lowest first, give its byte or plane. Order 6 (binary 00 01 10) puts
    // channel 0 at 2, channel 1 at 1 and channel 2 at 0, which is B, G, R storage.
    const int32_t code = (row->channelOrder >> (2 * i)) & 3;
    pointers[i] =
        i < row->channels ? row->data + (row->planar ? static_cast<ptrdiff_t>(code) * row->width : code) : nullptr;
  }
  *stride = row->planar ? 1 : row->channels;
}

int32_t CheckChannelOrder(int32_t channels, int32_t order) {
  if (channels == 1) return 0;
  if (channels != 3 && channels != 4) return -1;
  int32_t seen = 0;
  for (int32_t i = 0; i < channels; ++i) {
    const int32_t code = (order >> (2 * i)) & 3;
    const int32_t bit = 1 << code;
    // Order 0 with three channels fails at the second one, because code 0 is already taken.
    if (code >= channels || (seen & bit)) return -1;  // a code past the channels lies in the next pixel
    seen |= bit;
  }
  return 0;
}

RowProcessor* CreateRowProcessor(const ColorTableSpec* spec) {
  if (!spec) return nullptr;
  const bool table = UsesTable(spec);
  if (table && (spec->inputLow == spec->inputHigh || spec->outputLow == spec->outputHigh)) return nullptr;
  const int32_t s = spec->sharpenAmount;
  if (s != 0 && (s < 0 || s > 24 || spec->sharpenChannel < -1 || spec->sharpenChannel > 3)) return nullptr;
  if (spec->rowWidth <= 0 || spec->rowWidth > kWidestRow || spec->rowCount <= 0 || !spec->rowCallback ||
      (spec->planar != 0 && spec->planar != 1) || spec->order < 0 || spec->order > 2)
    return nullptr;
  RowProcessor* p = static_cast<RowProcessor*>(ColorTableAlloc(sizeof(RowProcessor)));
  if (!p) return nullptr;
  ColorTableMemSet(p, 0, sizeof *p);
  // Fewer than five rows never fill the window, so such an image is passed on unsharpened.
  p->sharpening = s != 0 && spec->rowCount > 4;
  p->sharpenAmount = s;
  p->sharpenChannel = spec->sharpenChannel;
  p->divisor = 25 - s;
  // s / 25 scaled by 32768 and rounded: s = 5 gives 6554.
  p->weight = (s * 32768 + 12) / 25;
  p->rowWidth = spec->rowWidth;
  p->rowCount = spec->rowCount;
  p->callback = spec->rowCallback;
  int32_t channels = 0, space = -1;
  if (table) {
    p->transform = CreateColorTransform(spec);
    if (!p->transform ||
        SetCurveRanges(p->transform, spec->inputLow, spec->inputHigh, spec->outputLow, spec->outputHigh) != 0) {
      // The structure was zeroed above, so disposal works on a half-built processor too.
      DisposeRowProcessor(p);
      return nullptr;
    }
    const ColorTransform* t = p->transform;
    if (!p->sharpening) {
      p->mode = kRowTable;
    } else if (spec->order == 0) {
      p->mode = kRowTableThenSharpen;
    } else if (spec->order == 1) {
      p->mode = kRowSharpenThenTable;
    } else {
      // Order 2 picks by table: sharpening comes first for Lab input or when the table adds
      // channels, so three channels are sharpened instead of four. Otherwise it works on the
      // table's output.
      p->mode = IsLabSpace(t->inputSpace) || t->inputChannels < t->outputChannels ? kRowSharpenThenTable
                                                                                  : kRowTableThenSharpen;
    }
    channels = t->outputChannels;
    // The table then runs in place, so the slot must hold the wider side: four channels in and
    // three out need four bytes a pixel.
    if (p->mode == kRowSharpenThenTable && t->inputChannels > channels) channels = t->inputChannels;
    space = t->outputSpace;
  } else {
    p->mode = p->sharpening ? kRowSharpen : kRowCopy;
  }
  // Without a table the channel count is unknown until the first row, so room for four is taken.
  p->bufferBytes = static_cast<size_t>(channels ? channels : 4) * static_cast<size_t>(spec->rowWidth);
  for (int32_t i = 0; i < 5; ++i) {
    RowDescriptor& slot = p->slot[i];
    slot.width = spec->rowWidth;
    slot.channels = channels;
    slot.space = space;
    slot.planar = spec->planar;
    slot.channelOrder = spec->channelOrder;
    // Without sharpening only slot 4 is used, and the others get no buffer.
    if (p->sharpening || i == 4) {
      slot.data = static_cast<uint8_t*>(ColorTableAlloc(p->bufferBytes));
      if (!slot.data) {
        DisposeRowProcessor(p);
        return nullptr;
      }
      ColorTableMemSet(slot.data, 0, p->bufferBytes);
    }
  }
  return p;
}

int32_t ProcessRow(RowProcessor* p, const RowDescriptor* row) {
  if (!p || !row || !row->data || CheckChannelOrder(row->channels, row->channelOrder) != 0) return -1;
  if (p->rowsReceived >= p->rowCount || row->width != p->rowWidth) return -1;
  if (row->planar != 0 && row->planar != 1) return -1;
  const bool first = p->rowsReceived == 0;
  if (first && !p->transform) {
    // Checked against the row's own count: before the first row a processor without a
    // table knows no channel count.
    if (CheckChannelOrder(row->channels, p->slot[4].channelOrder) != 0) return -1;
    // The first row settles the channels and space; later rows must match them.
    for (RowDescriptor& slot : p->slot) {
      slot.channels = row->channels;
      slot.space = row->space;
    }
  } else if (first && CheckChannelOrder(p->slot[4].channels, p->slot[4].channelOrder) != 0) {
    return -1;
  }
  RowDescriptor& newest = p->slot[4];
  if (p->transform) {
    if (row->channels != p->transform->inputChannels || row->space != p->transform->inputSpace) return -1;
  } else if (row->channels != newest.channels || row->space != newest.space) {
    return -1;
  }
  newest.userWord = row->userWord;
  int32_t channels, space;
  if (p->mode == kRowTable || p->mode == kRowTableThenSharpen) {
    if (ApplyTo(p->transform, row, &newest, p->rowWidth) != 0) return -1;
    channels = newest.channels;
    space = newest.space;
  } else {
    CopyChannels(row, &newest, row->channels, p->rowWidth);
    channels = row->channels;
    space = row->space;
  }
  const int32_t k = p->rowsReceived;
  int32_t emit = 4;
  if (p->sharpening) {
    // Rows 0 and 1 have no full window and go out at once. Rows 2 and 3 are only stored, as their
    // sharpened versions need rows 4 and 5, or the closing step below.
    if (k < 4) {
      CopySlot(p, 4, k);
      if (k >= 2) {
        ++p->rowsReceived;
        return 0;
      }
    } else {
      SharpenMiddleRow(p, channels, space);
      // Saved before the shift overwrites slot 2, so the sharpened row leaves with its own user
      // word.
      const int32_t middleWord = p->slot[2].userWord;
      uint8_t* oldest = p->slot[0].data;
      for (int32_t i = 0; i < 4; ++i) {
        // Only pointers move. Afterwards slots 0 to 3 hold the newest four rows unsharpened, and
        // slot 4 holds the finished middle row in what was the oldest buffer.
        p->slot[i].data = p->slot[i + 1].data;
        p->slot[i].userWord = p->slot[i + 1].userWord;
      }
      p->slot[4].data = oldest;
      p->slot[4].userWord = middleWord;
    }
  }
  // Converts only the outgoing slot; the ring keeps unconverted rows for the next windows.
  if (p->mode == kRowSharpenThenTable && ApplyInPlace(p->transform, &p->slot[emit], p->rowWidth) != 0) return -1;
  // The row counts as taken once it is in the ring, even when the callback then fails.
  ++p->rowsReceived;
  if (int32_t r = Emit(p, emit)) return r;
  // The last two rows have no rows below them to complete a window and go out unsharpened. With
  // five rows, the fifth call emits rows 2, 3 and 4. Converting the ring in place is fine now, as
  // no further row is accepted.
  if (p->rowsReceived == p->rowCount && p->sharpening) {
    for (int32_t i = 2; i <= 3; ++i) {
      if (p->mode == kRowSharpenThenTable && ApplyInPlace(p->transform, &p->slot[i], p->rowWidth) != 0) return -1;
      if (int32_t r = Emit(p, i)) return r;
    }
  }
  return 0;
}

void DisposeRowProcessor(RowProcessor* p) {
  if (!p) return;
  DisposeColorTransform(p->transform);
  FreeBuffers(p);
  ColorTableFree(p);
}
