#include "raster/inverse_color_map.h"

#include <cstddef>
#include <cstring>

#include "raster/global_block.h"

struct ColorPoolBlock {
  ColorPoolBlock* previous;
  uint8_t* next;  // first free byte of area
  uint8_t* end;
  uint8_t area[16000];
};
static_assert(sizeof(ColorPoolBlock) == 16012);

namespace {

constexpr int32_t kCellBits = 5;
constexpr int32_t kCells = 1 << (3 * kCellBits);
constexpr int32_t kFarBound = 0x30000;  // above 3 x 255 x 255

ColorPoolBlock* NewPoolBlock(ColorPoolBlock* previous) {
  auto* block = static_cast<ColorPoolBlock*>(AllocGlobalBlock(sizeof(ColorPoolBlock)));
  if (!block) return nullptr;
  block->previous = previous;
  block->next = block->area;
  block->end = block->area + sizeof block->area;
  return block;
}

// n bytes of the pool, 4-aligned so that nodes keep their pointers aligned.
void* PoolAlloc(InverseColorMap* map, size_t n) {
  n = (n + 3) & ~size_t{3};
  ColorPoolBlock* block = map->pool;
  if (static_cast<size_t>(block->end - block->next) < n) {
    block = NewPoolBlock(block);
    if (!block) return nullptr;
    map->pool = block;
  }
  void* p = block->next;
  block->next += n;
  return p;
}

uint8_t* Candidates(ColorTreeNode* node) { return reinterpret_cast<uint8_t*>(node + 1); }

ColorTreeNode* NewNode(InverseColorMap* map, ColorTreeNode* parent, int32_t room) {
  auto* node = static_cast<ColorTreeNode*>(PoolAlloc(map, sizeof(ColorTreeNode) + room + 3));
  if (!node) return nullptr;
  std::memset(node, 0, sizeof *node);
  node->parent = parent;
  node->bound = kFarBound;
  node->depth = parent ? static_cast<int16_t>(parent->depth + 1) : 0;
  return node;
}

int32_t Component(const uint8_t* entries, int32_t index, int32_t axis) {
  return entries[3 * index + 2 - axis];  // entries are B, G, R; axes R, G, B
}

void ComputeBound(const InverseColorMap* map, ColorTreeNode* node, const uint8_t* entries) {
  const ColorTreeNode* parent = node->parent;
  const uint8_t* candidates = reinterpret_cast<const uint8_t*>(parent + 1);
  int32_t bound = kFarBound;
  for (int32_t i = 0; i < parent->count; ++i) {
    int32_t d = 0;
    for (int32_t axis = 0; axis < 3; ++axis) {
      int32_t c = Component(entries, candidates[i], axis);
      int32_t toLow = c - node->box[axis], toHigh = c - node->box[axis + 3];
      int32_t far = toLow < 0 ? -toLow : toLow;
      int32_t other = toHigh < 0 ? -toHigh : toHigh;
      d += map->centre[far > other ? far : other];
    }
    if (d < bound) bound = d;
  }
  node->bound = bound;
  node->boundFlag = 1;
}

void FillCandidates(const InverseColorMap* map, ColorTreeNode* node, const uint8_t* entries) {
  const ColorTreeNode* parent = node->parent;
  const uint8_t* from = reinterpret_cast<const uint8_t*>(parent + 1);
  uint8_t* to = Candidates(node);
  int16_t count = 0;
  for (int32_t i = 0; i < parent->count; ++i) {
    int32_t d = 0;
    for (int32_t axis = 0; axis < 3; ++axis) {
      int32_t c = Component(entries, from[i], axis);
      int32_t outside = c < node->box[axis]       ? node->box[axis] - c
                        : c > node->box[axis + 3] ? c - node->box[axis + 3]
                                                  : 0;
      d += map->centre[outside];
    }
    if (d < node->bound) to[count++] = from[i];
  }
  node->count = count;
}

// The candidate list of the cell whose low corner is (r, g, b), or null when memory is short.
uint8_t* BuildCellList(InverseColorMap* map, int32_t r, int32_t g, int32_t b, const uint8_t* entries) {
  const int32_t corner[3] = {r, g, b};
  ColorTreeNode* node = map->root;
  while (node->box[3] - node->box[0] >= 8) {
    int32_t slot = 0;
    int16_t low[3], high[3];
    for (int32_t axis = 0; axis < 3; ++axis) {
      int32_t lo = node->box[axis], hi = node->box[axis + 3], mid = (lo + hi + 1) / 2;
      bool upper = corner[axis] >= mid;
      slot = 2 * slot + upper;
      low[axis] = static_cast<int16_t>(upper ? mid : lo);
      high[axis] = static_cast<int16_t>(upper ? hi : mid - 1);
    }
    ColorTreeNode* child = node->children[slot];
    if (!child) {
      child = NewNode(map, node, node->count);
      if (!child) return nullptr;
      for (int32_t axis = 0; axis < 3; ++axis) {
        child->box[axis] = low[axis];
        child->box[axis + 3] = high[axis];
      }
      node->children[slot] = child;
    }
    if (!child->boundFlag) ComputeBound(map, child, entries);
    if (child->count == 0) FillCandidates(map, child, entries);
    node = child;
  }
  auto* list = static_cast<uint8_t*>(PoolAlloc(map, node->count + 1));
  if (!list) return nullptr;
  list[0] = static_cast<uint8_t>(node->count - 1);
  std::memcpy(list + 1, Candidates(node), node->count);
  return list;
}

}  // namespace

InverseColorMap* NewInverseColorMap(int32_t bits, int32_t colours) {
  // A map of no colours would hand out lists of 256 entries that do not exist.
  if (bits != kCellBits || colours < 1 || colours > 256) return nullptr;
  auto* map = static_cast<InverseColorMap*>(AllocGlobalBlock(sizeof(InverseColorMap)));
  if (!map) return nullptr;
  std::memset(map, 0, sizeof *map);
  map->colours = colours;
  map->bits = bits;
  map->cellWidth = 1 << (8 - bits);
  for (int32_t i = 0; i < 511; ++i) map->squares[i] = (i - 255) * (i - 255);
  map->centre = map->squares + 255;
  map->cellTableBytes = static_cast<int32_t>(sizeof(uint8_t*)) * kCells;
  map->cells = static_cast<uint8_t**>(AllocGlobalBlock(map->cellTableBytes));
  map->pool = map->cells ? NewPoolBlock(nullptr) : nullptr;
  map->root = map->pool ? NewNode(map, nullptr, colours) : nullptr;
  if (!map->root) {
    DisposeInverseColorMap(map);
    return nullptr;
  }
  std::memset(map->cells, 0, map->cellTableBytes);
  map->root->count = static_cast<int16_t>(colours);
  map->root->box[3] = map->root->box[4] = map->root->box[5] = 255;
  for (int32_t i = 0; i < colours; ++i) Candidates(map->root)[i] = static_cast<uint8_t>(i);
  return map;
}

InverseColorMap* NewInverseColorMap5(int32_t colours) { return NewInverseColorMap(kCellBits, colours); }

void DisposeInverseColorMap(InverseColorMap* map) {
  if (!map) return;
  for (ColorPoolBlock* block = map->pool; block;) {
    ColorPoolBlock* previous = block->previous;
    FreeGlobalBlock(block);
    block = previous;
  }
  FreeGlobalBlock(map->cells);
  FreeGlobalBlock(map);
}

bool FindInverseColorMapIndex(InverseColorMap* map, int32_t r, int32_t g, int32_t b, const uint8_t* entries,
                              uint8_t* indexOut) {
  r &= 0xFF;
  g &= 0xFF;
  b &= 0xFF;
  int32_t cell = (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
  uint8_t* list = map->cells[cell];
  if (!list) {
    list = BuildCellList(map, r & ~7, g & ~7, b & ~7, entries);
    if (!list) return false;
    map->cells[cell] = list;
  }
  int32_t count = list[0] + 1;
  if (count == 1) {
    *indexOut = list[1];
    return true;
  }
  // Partial sums give up on a candidate as soon as it cannot beat the best so far.
  const int32_t* sq = map->centre;
  int32_t best = kFarBound;
  uint8_t result = list[1];
  for (int32_t i = 1; i <= count; ++i) {
    const uint8_t* e = entries + 3 * list[i];
    int32_t d = sq[e[2] - r];
    if (d >= best) continue;
    d += sq[e[1] - g];
    if (d >= best) continue;
    d += sq[e[0] - b];
    if (d < best) {
      best = d;
      result = list[i];
    }
  }
  *indexOut = result;
  return true;
}

uint16_t LookupInverseColorMap(InverseColorMap* map, int32_t r, int32_t g, int32_t b, const uint8_t* entries) {
  uint8_t index = 0;
  return FindInverseColorMapIndex(map, r, g, b, entries, &index) ? index : 0;
}
