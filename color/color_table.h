// The colour-table engine: colour tables read from scrambled table files (per input
// channel an input curve and breakpoints, a grid or per-channel tables of output values,
// per output channel an output curve) and their application to runs of pixels given as
// channel pointers with strides. Results: 0, or a negative code.
#pragma once

#include <cstddef>
#include <cstdint>

#include "color/color_table_clib.h"

enum ColorTableResult : int32_t {
  kColorTableOk = 0,
  kColorTableBadArgument = -1,  // null or out of range, or rejected by the finishing step
  kColorTableNoData = -2,       // nothing (or too little) to read
  kColorTableNoMemory = -3,
  kColorTableBadHeader = -8,
  kColorTableBadNodeCount = -9,  // types 0 and 1: not 2, 3, 5, 9 or 17 nodes
};

enum ColorSpaceCode : int32_t {
  kColorSpaceRgb = 1,   // three channels, RGB-like
  kColorSpaceCmyk = 4,  // four channels, CMYK-like
  kColorSpaceLab5 = 5,  // lightness and two opponent axes
  kColorSpaceLab7 = 7,  // as 5; outputs 1 and 2 stored less 128 (every one after 0 without grid)
  kColorSpaceLab8 = 8,
};

constexpr int32_t kColorTableMaxChannels = 4;
constexpr int32_t kColorTableHeaderBytes = 128;
// The two signature bytes and the generator seed of the table-file format.
constexpr uint8_t kColorTableSignature[2] = {0xC7, 0x54};
constexpr uint32_t kColorTableSeed = 20260117u;
// Largest grid a table file may describe: nodes x output channels bytes. Beyond it the
// header is refused (-8), so no file drives an allocation past 16 MB.
constexpr uint64_t kColorTableMaxDataBytes = 16u << 20;

struct RowDescriptor;
typedef int32_t (*RowCallback)(const RowDescriptor* row);

#pragma pack(push, 1)
struct ColorTableSpec {
  char path[256];  // the table file; "\0R" then the handle of a table in memory
  uint8_t inputLow;
  uint8_t inputHigh;
  uint8_t outputLow;
  uint8_t outputHigh;
  int32_t sharpenAmount;   // 0 off .. 24
  int32_t sharpenChannel;  // -1 every channel, 0..3 one channel
  int32_t order;           // 0 table then sharpen, 1 sharpen then table, 2 automatic
  int32_t rowWidth;
  int32_t rowCount;
  RowCallback rowCallback;
  int32_t planar;        // 0 interleaved, 1 one plane per channel
  int32_t channelOrder;  // channel i at position (channelOrder >> 2i) & 3
};
#pragma pack(pop)
static_assert(sizeof(void*) == 4, "the binding records are laid out for 32-bit code");
static_assert(offsetof(ColorTableSpec, inputLow) == 256);
static_assert(offsetof(ColorTableSpec, inputHigh) == 257);
static_assert(offsetof(ColorTableSpec, outputLow) == 258);
static_assert(offsetof(ColorTableSpec, outputHigh) == 259);
static_assert(offsetof(ColorTableSpec, sharpenAmount) == 260);
static_assert(offsetof(ColorTableSpec, sharpenChannel) == 264);
static_assert(offsetof(ColorTableSpec, order) == 268);
static_assert(offsetof(ColorTableSpec, rowWidth) == 272);
static_assert(offsetof(ColorTableSpec, rowCount) == 276);
static_assert(offsetof(ColorTableSpec, rowCallback) == 280);
static_assert(offsetof(ColorTableSpec, planar) == 284);
static_assert(offsetof(ColorTableSpec, channelOrder) == 288);
static_assert(sizeof(ColorTableSpec) == 292);

// A table file held in memory, reached through a handle: SetColorTableMemoryPath registers
// the bytes and writes spec.path[0] = 0, spec.path[1] = 'R', then the handle in decimal. The
// loader takes only a handle of the last kColorTableMemoryRecords registrations and refuses
// any other (-1). The bytes stay the caller's and must last until the table is loaded.
constexpr int32_t kColorTableMemoryRecords = 16;
void SetColorTableMemoryPath(ColorTableSpec* spec, const uint8_t* bytes, uint32_t size);

struct ColorTableChannel {
  int32_t nodes;   // node count n (256 until breakpoints are given)
  int32_t stride;  // bytes between neighbouring nodes along this channel
  int32_t hasBreakpoints;
  uint8_t breakpoints[256];
  int32_t offset[256];    // v -> start of its cell along this channel
  int16_t fraction[256];  // v -> position in the cell, 1/256 units (256 at the top)
  uint8_t inputCurve[256];
};

struct ColorTable {
  int32_t type;  // 0, 1 or 2
  int32_t inputChannels;
  int32_t outputChannels;
  int32_t inputSpace;
  int32_t outputSpace;
  int32_t grid;
  ColorTableChannel input[kColorTableMaxChannels];
  uint8_t outputCurve[kColorTableMaxChannels][256];
  uint8_t* data;
  uint32_t dataSize;
};

struct ColorTransform {
  int32_t inputChannels;
  int32_t outputChannels;
  int32_t inputSpace;
  int32_t outputSpace;
  ColorTable* table;
};
static_assert(sizeof(ColorTransform) == 20);

ColorTransform* CreateColorTransform(const ColorTableSpec* spec);
void DisposeColorTransform(ColorTransform* transform);

int32_t LoadColorTable(ColorTable** tableOut, const ColorTableSpec* spec);
void FreeColorTable(ColorTable* table);
// A table record with identity curves and 256 nodes per channel, no data.
int32_t NewColorTable(ColorTable** tableOut, int32_t type, int32_t inputChannels, int32_t outputChannels,
                      int32_t inputSpace, int32_t outputSpace, int32_t grid);
// Checks a table once its breakpoints and data are in place; 0 or -1.
int32_t FinishColorTable(ColorTable* table);

enum ColorTableQuery : int32_t {
  kQueryInputChannels = 0,
  kQueryOutputChannels = 1,
  kQueryInputSpace = 2,
  kQueryOutputSpace = 3,
  kQueryGrid = 4,
  kQueryType = 5,
  kQueryNodeCounts = 6,   // one int32 per input channel
  kQueryBreakpoints = 7,  // every input channel's breakpoints, one after the other
};
int32_t QueryColorTable(const ColorTable* table, int32_t what, void* out);

int32_t SetColorCurve(ColorTable* table, int32_t isOutput, int32_t channel, int32_t low, int32_t high);
int32_t SetCurveRanges(ColorTransform* transform, int32_t inLow, int32_t inHigh, int32_t outLow, int32_t outHigh);
int32_t SetChannelBreakpoints(ColorTable* table, int32_t channel, int32_t n, const uint8_t* breakpoints);
int32_t SetGridNode(ColorTable* table, int32_t node, const uint8_t* values);
int32_t GetGridNode(const ColorTable* table, int32_t node, uint8_t* valuesOut);
// Nodes of the table's data: the node product for grids of more than one input, else 256.
int64_t ColorTableNodeCount(const ColorTable* table);

// Converts count pixels: channel c of pixel p is read at input[c] + p x inputStride and
// written at output[c] + p x outputStride. A pixel's channels are all read before any is
// written, so output may be input. Outputs are as the table stores them (space 7 keeps its
// opponent channels less 128). Grids of three and four inputs are interpolated over a
// simplex of the cell (tetrahedral for three): N + 1 nodes instead of 2^N, exact at the nodes,
// linear on each simplex between them (so affine grids come back, grids that are only linear
// along each axis do not), integers only, so both trees give the same bytes
// (color_table_apply.cpp states the rule).
int32_t ApplyColorTransform(const ColorTransform* transform, int32_t count, const uint8_t* const* input,
                            int32_t inputStride, uint8_t* const* output, int32_t outputStride);

// The format's scrambling: XOR with the low byte of successive states of the minimal
// standard generator (the state is stepped before each byte). Scrambles and descrambles.
uint32_t NextScrambleState(uint32_t state);
void ScrambleColorTableBytes(uint32_t* state, uint8_t* bytes, size_t count);
