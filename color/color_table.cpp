/*
 * Builds, checks, queries and frees colour tables, which hold a curve per input and output channel
 * and one block of node data. A table starts in NewColorTable with identity curves and no data;
 * breakpoints then come channel by channel from 0 up, because each stride derives from the channel
 * before. SetGridNode allocates the data on its first call, sized from the node counts at that
 * time, so breakpoints must be complete by then. FinishColorTable verifies that strides and data
 * size agree. A ColorTransform owns its table and frees it on disposal.
 */
#include "color/color_table.h"

#include "platform/byte_rules.h"

namespace {
bool IsSpace(int32_t space) { return space == 1 || space == 4 || space == 5 || space == 7 || space == 8; }
bool IsLabSpace(int32_t space) { return space == kColorSpaceLab7 || space == kColorSpaceLab8; }

void SetIdentityCurve(uint8_t* curve) {
  for (int i = 0; i < 256; ++i) curve[i] = static_cast<uint8_t>(i);
}

// Offsets and fractions of a channel from its breakpoints and stride.
void FillCellTables(ColorTableChannel& ch) {
  // Finds for each input byte its cell j, the cell's data offset and the position inside it in
  // 256ths, rounded. With breakpoints 0, 128, 255 and stride 3, value 64 gives offset 0 and
  // fraction 128, and value 128 gives offset 3 and fraction 0. Value 255 stays in the last cell
  // with fraction 256, which is why a byte would be too small. Breakpoints must rise strictly, or
  // d would be zero.
  const int32_t n = ch.nodes;
  int32_t j = 0;
  for (int32_t v = 0; v < 256; ++v) {
    while (j < n - 2 && v >= ch.breakpoints[j + 1]) ++j;
    const int32_t d = ch.breakpoints[j + 1] - ch.breakpoints[j];
    ch.offset[v] = j * ch.stride;
    ch.fraction[v] = static_cast<int16_t>(((v - ch.breakpoints[j]) * 256 + d / 2) / d);
  }
}

// Only these tables use breakpoints and strides; the others are indexed straight by a byte, with
// 256 nodes.
bool MultiInputGrid(const ColorTable* t) { return t->grid && t->inputChannels > 1; }

// Stored form of output channel k: space 7 keeps the opponent channels less 128.
bool OffsetChannel(const ColorTable* t, int32_t k) {
  // SetGridNode subtracts 128 from these channels and GetGridNode adds it back, so both must agree
  // on this choice.
  if (t->outputSpace != kColorSpaceLab7) return false;
  return t->grid ? (k == 1 || k == 2) : k >= 1;
}
}  // namespace

// Park and Miller's minimal standard generator, stepped by Schrage's method.
uint32_t NextScrambleState(uint32_t state) {
  // Splitting the state by 127773 keeps both products inside 32 bits. State 127773 gives -2836,
  // and adding the modulus 2147483647 makes it 2147480811, which is 16807 * 127773. The state
  // should start between 1 and 2147483646.
  const int32_t s = static_cast<int32_t>(state);
  int32_t next = 16807 * (s % 127773) - 2836 * (s / 127773);
  if (next <= 0) next += 2147483647;
  return static_cast<uint32_t>(next);
}

// Since this is an XOR, a second pass from the same starting state restores the bytes. The state
// is handed back, so consecutive calls continue one stream.
void ScrambleColorTableBytes(uint32_t* state, uint8_t* bytes, size_t count) {
  uint32_t s = *state;
  for (size_t i = 0; i < count; ++i) {
    s = NextScrambleState(s);
    bytes[i] ^= static_cast<uint8_t>(s);
  }
  *state = s;
}

int32_t NewColorTable(ColorTable** tableOut, int32_t type, int32_t inputChannels, int32_t outputChannels,
                      int32_t inputSpace, int32_t outputSpace, int32_t grid) {
  if (!tableOut) return kColorTableBadArgument;
  *tableOut = nullptr;
  if (type < 0 || type > 2 || inputChannels < 1 || inputChannels > kColorTableMaxChannels || outputChannels < 1 ||
      outputChannels > kColorTableMaxChannels || !IsSpace(inputSpace) || !IsSpace(outputSpace) ||
      (grid != 0 && grid != 1))
    return kColorTableBadArgument;
  ColorTable* t = static_cast<ColorTable*>(ColorTableAlloc(sizeof(ColorTable)));
  if (!t) return kColorTableNoMemory;
  // Later code relies on the zeros: null data makes SetGridNode allocate, and a zero stride marks
  // a channel whose breakpoints are not set.
  ColorTableMemSet(t, 0, sizeof *t);
  t->type = type;
  t->inputChannels = inputChannels;
  t->outputChannels = outputChannels;
  t->inputSpace = inputSpace;
  t->outputSpace = outputSpace;
  t->grid = grid;
  // Covers unused channels as well, so no curve is left all zero.
  for (int32_t c = 0; c < kColorTableMaxChannels; ++c) {
    ColorTableChannel& ch = t->input[c];
    ch.nodes = 256;
    SetIdentityCurve(ch.inputCurve);
    SetIdentityCurve(t->outputCurve[c]);
  }
  *tableOut = t;
  return kColorTableOk;
}

// The table owns its data, which goes first because the pointer to it lives in the table.
void FreeColorTable(ColorTable* table) {
  if (!table) return;
  ColorTableFree(table->data);
  ColorTableFree(table);
}

// Three inputs with 17 nodes each give 4913. A channel without breakpoints still counts as 256, so
// the product is final only once all channels are set.
int64_t ColorTableNodeCount(const ColorTable* t) {
  if (!t) return 0;
  if (!MultiInputGrid(t)) return 256;
  int64_t product = 1;
  for (int32_t c = 0; c < t->inputChannels; ++c) product *= t->input[c].nodes;
  return product;
}

namespace {
// A grid keeps one byte per output at each node, so 4913 nodes with 3 outputs take 14739 bytes;
// otherwise there is a 256-byte curve per input channel.
int64_t DataBytes(const ColorTable* t) {
  return t->grid ? ColorTableNodeCount(t) * t->outputChannels : int64_t{256} * t->inputChannels;
}
}  // namespace

int32_t FinishColorTable(ColorTable* t) {
  if (!t) return kColorTableBadArgument;
  if (MultiInputGrid(t)) {
    // Channel 0 varies fastest: with 3 outputs and 17 nodes per channel the strides must be 3, 51
    // and 867.
    int64_t stride = t->outputChannels;
    for (int32_t c = 0; c < t->inputChannels; ++c) {
      ColorTableChannel& ch = t->input[c];
      if (!ch.hasBreakpoints || ch.nodes < 2 || ch.nodes > 256) return kColorTableBadArgument;
      if (ch.stride != stride) return kColorTableBadArgument;
      stride *= ch.nodes;
    }
  }
  const int64_t bytes = DataBytes(t);
  // An exact size match rejects data that was allocated before the last breakpoints changed the
  // node count.
  if (bytes > static_cast<int64_t>(kColorTableMaxDataBytes) || !t->data || t->dataSize != bytes)
    return kColorTableBadArgument;
  return kColorTableOk;
}

int32_t QueryColorTable(const ColorTable* t, int32_t what, void* out) {
  if (!t || !out) return kColorTableBadArgument;
  int32_t* word = static_cast<int32_t*>(out);
  switch (what) {
    case kQueryInputChannels: *word = t->inputChannels; return 0;
    case kQueryOutputChannels: *word = t->outputChannels; return 0;
    case kQueryInputSpace: *word = t->inputSpace; return 0;
    case kQueryOutputSpace: *word = t->outputSpace; return 0;
    case kQueryGrid: *word = t->grid; return 0;
    case kQueryType: *word = t->type; return 0;
    // Writes one word per input channel, so out needs room for them all.
    case kQueryNodeCounts:
      for (int32_t c = 0; c < t->inputChannels; ++c) word[c] = t->input[c].nodes;
      return 0;
    // Lists follow each other without separators; the node counts are needed to split them. A
    // channel with no breakpoints takes 256 bytes.
    case kQueryBreakpoints: {
      uint8_t* bytes = static_cast<uint8_t*>(out);
      for (int32_t c = 0; c < t->inputChannels; ++c) {
        const ColorTableChannel& ch = t->input[c];
        if (ch.hasBreakpoints) {
          ColorTableMemCopy(bytes, ch.breakpoints, static_cast<size_t>(ch.nodes));
          bytes += ch.nodes;
        } else {
          for (int v = 0; v < 256; ++v) *bytes++ = static_cast<uint8_t>(v);
        }
      }
      return 0;
    }
    default: return kColorTableBadArgument;
  }
}

int32_t SetColorCurve(ColorTable* t, int32_t isOutput, int32_t channel, int32_t low, int32_t high) {
  if (!t || low < 0 || low > 255 || high < 0 || high > 255) return kColorTableBadArgument;
  const int32_t channels = isOutput ? t->outputChannels : t->inputChannels;
  if (channel < 0 || channel >= channels) return kColorTableBadArgument;
  uint8_t* curve = isOutput ? t->outputCurve[channel] : t->input[channel].inputCurve;
  for (int32_t i = 0; i < 256; ++i) {
    // A rounded straight line from low at 0 to high at 255. Low 16 and high 235 turn 128 into 126.
    // The sum never goes negative, even when high is below low, so adding 127 rounds properly for
    // falling curves too.
    int32_t v = ((high - low) * i + 255 * low + 127) / 255;
    curve[i] = ClampByte(v);
  }
  return kColorTableOk;
}

// For Lab spaces only channel 0 is changed and the other curves stay as they are. An error stops
// the work, but curves already set keep their new values.
int32_t SetCurveRanges(ColorTransform* transform, int32_t inLow, int32_t inHigh, int32_t outLow, int32_t outHigh) {
  if (!transform || !transform->table) return kColorTableBadArgument;
  ColorTable* t = transform->table;
  const int32_t inputs = IsLabSpace(t->inputSpace) ? 1 : t->inputChannels;
  for (int32_t c = 0; c < inputs; ++c)
    if (int32_t r = SetColorCurve(t, 0, c, inLow, inHigh)) return r;
  const int32_t outputs = IsLabSpace(t->outputSpace) ? 1 : t->outputChannels;
  for (int32_t c = 0; c < outputs; ++c)
    if (int32_t r = SetColorCurve(t, 1, c, outLow, outHigh)) return r;
  return kColorTableOk;
}

int32_t SetChannelBreakpoints(ColorTable* t, int32_t channel, int32_t n, const uint8_t* bp) {
  if (!t) return kColorTableBadArgument;
  uint8_t equal[256];
  // Types 0 and 1 ignore the caller's bp and space the nodes evenly: 5 nodes give 0, 64, 128, 192
  // and 255. The last is set apart because 256 does not fit a byte.
  if (t->type == 0 || t->type == 1) {
    if (n != 2 && n != 3 && n != 5 && n != 9 && n != 17) return kColorTableBadNodeCount;
    equal[0] = 0;
    for (int32_t i = 1; i < n - 1; ++i) equal[i] = static_cast<uint8_t>(equal[i - 1] + 256 / (n - 1));
    equal[n - 1] = 255;
    bp = equal;
  }
  if (!MultiInputGrid(t)) return kColorTableOk;
  if (n <= 1 || n > 256 || channel < 0 || channel >= t->inputChannels || !bp) return kColorTableBadArgument;
  ColorTableChannel& ch = t->input[channel];
  // A channel can be set only once. The ends must be 0 and 255 so that every input byte falls in
  // some cell.
  if (ch.hasBreakpoints || bp[0] != 0 || bp[n - 1] != 255) return kColorTableBadArgument;
  for (int32_t i = 1; i < n; ++i)
    if (bp[i] <= bp[i - 1]) return kColorTableBadArgument;
  int64_t stride = t->outputChannels;
  // If the previous channel has not been set, its stride is 0 and the check below refuses this
  // one, which enforces the order.
  if (channel > 0) stride = static_cast<int64_t>(t->input[channel - 1].stride) * t->input[channel - 1].nodes;
  if (stride <= 0 || stride * n > static_cast<int64_t>(kColorTableMaxDataBytes)) return kColorTableBadArgument;
  ColorTableMemCopy(ch.breakpoints, bp, static_cast<size_t>(n));
  ch.nodes = n;
  ch.stride = static_cast<int32_t>(stride);
  ch.hasBreakpoints = 1;
  FillCellTables(ch);
  return kColorTableOk;
}

int32_t SetGridNode(ColorTable* t, int32_t node, const uint8_t* values) {
  if (!t || !values || node < 0) return kColorTableBadArgument;
  const int64_t nodes = ColorTableNodeCount(t);
  if (node >= nodes) return kColorTableBadArgument;
  // The new block is cleared, so nodes that are never set read as stored zeros.
  if (!t->data) {
    const int64_t bytes = DataBytes(t);
    if (bytes > static_cast<int64_t>(kColorTableMaxDataBytes)) return kColorTableBadArgument;
    t->data = static_cast<uint8_t*>(ColorTableAlloc(static_cast<size_t>(bytes)));
    if (!t->data) return kColorTableNoMemory;
    ColorTableMemSet(t->data, 0, static_cast<size_t>(bytes));
    t->dataSize = static_cast<uint32_t>(bytes);
  }
  const int32_t outputs = t->grid ? t->outputChannels : t->inputChannels;
  for (int32_t k = 0; k < outputs; ++k) {
    // Grid data keeps a node's outputs together, so node 2, output 1 of 3 is byte 7. Without a
    // grid each channel has its own 256 bytes, so node 2 of channel 1 is byte 258.
    const size_t at = t->grid ? static_cast<size_t>(node) * outputs + k : static_cast<size_t>(node) + 256u * k;
    // The subtraction wraps within a byte: 100 is stored as 228, and GetGridNode turns 228 back
    // into 100.
    t->data[at] = static_cast<uint8_t>(values[k] - (OffsetChannel(t, k) ? 128 : 0));
  }
  return kColorTableOk;
}

int32_t GetGridNode(const ColorTable* t, int32_t node, uint8_t* valuesOut) {
  if (!t || !valuesOut || node < 0 || node >= ColorTableNodeCount(t)) return kColorTableBadArgument;
  // A table with no node written yet gets its own code, distinct from a bad node number.
  if (!t->data) return kColorTableNoData;
  const int32_t outputs = t->grid ? t->outputChannels : t->inputChannels;
  for (int32_t k = 0; k < outputs; ++k) {
    const size_t at = t->grid ? static_cast<size_t>(node) * outputs + k : static_cast<size_t>(node) + 256u * k;
    valuesOut[k] = static_cast<uint8_t>(t->data[at] + (OffsetChannel(t, k) ? 128 : 0));
  }
  return kColorTableOk;
}

ColorTransform* CreateColorTransform(const ColorTableSpec* spec) {
  if (!spec) return nullptr;
  ColorTable* table = nullptr;
  if (LoadColorTable(&table, spec) != kColorTableOk) return nullptr;
  // From here the loaded table must be either handed to the transform or freed, as the failure
  // branch does.
  ColorTransform* transform = static_cast<ColorTransform*>(ColorTableAlloc(sizeof(ColorTransform)));
  if (!transform) {
    FreeColorTable(table);
    return nullptr;
  }
  transform->inputChannels = table->inputChannels;
  transform->outputChannels = table->outputChannels;
  transform->inputSpace = table->inputSpace;
  transform->outputSpace = table->outputSpace;
  transform->table = table;
  return transform;
}

// Frees the table along with the transform, so pointers to either are invalid afterwards.
void DisposeColorTransform(ColorTransform* transform) {
  if (!transform) return;
  FreeColorTable(transform->table);
  ColorTableFree(transform);
}
