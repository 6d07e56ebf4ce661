// The inverse colour map of a palette: the RGB cube in 32 x 32 x 32 cells, each of which
// keeps, from its first lookup on, the short list of entries that can be nearest to any of
// its colours; a search tree over the cube finds those lists.
#pragma once

#include <cstdint>

struct ColorTreeNode {
  ColorTreeNode* parent;
  ColorTreeNode* children[8];  // slot 4 R + 2 G + B of the upper halves
  int32_t bound;               // squared distance within which every colour of the box has a candidate
  int16_t depth;
  int16_t count;
  int16_t box[6];  // R, G, B low, then R, G, B high, inclusive
  uint32_t boundFlag;
  // count candidate palette indices follow
};

struct ColorPoolBlock;

struct InverseColorMap {
  int32_t colours;
  int32_t cellWidth;
  int32_t bits;
  int32_t squares[511];   // squares of -255 .. 255
  const int32_t* centre;  // the square of 0
  ColorTreeNode* root;
  ColorPoolBlock* pool;
  int32_t cellTableBytes;
  uint8_t** cells;  // per cell its list (count - 1, then the indices), null until built
};

static_assert(sizeof(ColorTreeNode) == 60);

// A map for a palette of colours entries (1 to 256); only 5 bits per axis are supported.
InverseColorMap* NewInverseColorMap(int32_t bits, int32_t colours);
InverseColorMap* NewInverseColorMap5(int32_t colours);
void DisposeInverseColorMap(InverseColorMap* map);
// The index of the entry nearest to (r, g, b) among the palette's B, G, R entries; 0 when
// the cell's list cannot be built.
uint16_t LookupInverseColorMap(InverseColorMap* map, int32_t r, int32_t g, int32_t b, const uint8_t* entries);
// As LookupInverseColorMap, false when the cell's list cannot be built.
bool FindInverseColorMapIndex(InverseColorMap* map, int32_t r, int32_t g, int32_t b, const uint8_t* entries,
                              uint8_t* indexOut);

// A palette's entries as R, G, B, 0 in 16-bit lanes, for the wide search below.
struct InverseMapLanes {
  int16_t rgb[256][4];
};
void FillInverseMapLanes(InverseMapLanes* lanes, const uint8_t* entries, int32_t colours);
// As FindInverseColorMapIndex (the same index, the first of the list among equally near
// ones), measuring four candidates at a time; lanes are those of the same entries.
bool FindInverseColorMapIndexWide(InverseColorMap* map, int32_t r, int32_t g, int32_t b, const uint8_t* entries,
                                  const InverseMapLanes* lanes, uint8_t* indexOut);
