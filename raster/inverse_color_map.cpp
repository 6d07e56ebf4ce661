/*
 * Finds the palette entry nearest to an RGB colour by testing only a short list of candidates.
 * Colour space is cut into 32 x 32 x 32 cells, and a cell's list is built by the first lookup that
 * lands in it, descending an octree whose nodes keep only the entries that can still be nearest
 * somewhere in their box. Lists stay cached in the map, so a map must be used with one unchanging
 * entry table. Lookups may write to the map, so calls sharing one must not overlap.
 */
#include "raster/inverse_color_map.h"

#include <cstddef>
#include <cstring>

#include <emmintrin.h>

#include "raster/global_block.h"

// Nodes and lists are carved from these blocks and are never freed singly; the blocks chain from
// newest to oldest.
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
  // The tail of a full block is abandoned. The new block is not tested against n, so a request
  // must fit one area.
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

// The candidates lie straight behind the node, so room must cover the longest list it can receive.
// Only the node itself is cleared; a count of 0 marks a list not yet filled.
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

// Takes each parent candidate's squared distance to the farthest corner of the box and keeps the
// least, so some entry lies within the bound of every colour in the box. On an axis from 0 to 127,
// a component of 200 is 200 and 73 from the ends and adds 200 squared, 40000.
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

// Drops entries whose nearest point of the box is no closer than the bound, since they cannot beat
// the entry that set it. A component of 200 against 0 to 127 adds 73 squared, 5329; one inside
// adds 0. The entry that set the bound stays, so count ends at 1 or more, in the parent's order.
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
      // Red gives the high bit of the slot and blue the low one: in the root, where mid is 128,
      // corner (200, 16, 72) takes slot 4. Five such halvings reach a box 8 values wide.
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
  // Stored less one so that a count of 256 fits the byte.
  list[0] = static_cast<uint8_t>(node->count - 1);
  std::memcpy(list + 1, Candidates(node), node->count);
  return list;
}

}  // namespace

// Each allocation is tried only when the one before succeeded, and the map is cleared beforehand,
// so on failure DisposeInverseColorMap finds null for whatever was not made.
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
  // Lets the table be indexed by a signed difference from -255 to 255.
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
    // Read before the block that holds the link is freed.
    ColorPoolBlock* previous = block->previous;
    FreeGlobalBlock(block);
    block = previous;
  }
  FreeGlobalBlock(map->cells);
  FreeGlobalBlock(map);
}

namespace {

// The candidate list of the colour's cell, built on first use; null when memory is short.
const uint8_t* CellList(InverseColorMap* map, int32_t r, int32_t g, int32_t b, const uint8_t* entries) {
  // The five high bits of each component: (200, 16, 72) gives 25, 2 and 9, so cell 25 x 1024 + 2 x
  // 32 + 9 = 25673.
  const int32_t cell = (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
  uint8_t* list = map->cells[cell];
  if (!list) {
    list = BuildCellList(map, r & ~7, g & ~7, b & ~7, entries);
    // A failed build is not recorded, so the next lookup in this cell tries again.
    if (list) map->cells[cell] = list;
  }
  return list;
}

// The smaller of two keys in each 32-bit lane (both below 2^31).
inline __m128i Min32(__m128i a, __m128i b) {
  const __m128i less = _mm_cmplt_epi32(a, b);
  return _mm_or_si128(_mm_and_si128(less, a), _mm_andnot_si128(less, b));
}

}  // namespace

// Reorders the entries to R, G, B and a zero that adds nothing to a distance, so one 8-byte load
// fetches a candidate. The lanes must be filled from the same entries that are passed to the
// lookup.
void FillInverseMapLanes(InverseMapLanes* lanes, const uint8_t* entries, int32_t colours) {
  for (int32_t i = 0; i < colours && i < 256; ++i) {
    const uint8_t* e = entries + 3 * i;
    lanes->rgb[i][0] = e[2];
    lanes->rgb[i][1] = e[1];
    lanes->rgb[i][2] = e[0];
    lanes->rgb[i][3] = 0;
  }
}

bool FindInverseColorMapIndexWide(InverseColorMap* map, int32_t r, int32_t g, int32_t b, const uint8_t* entries,
                                  const InverseMapLanes* lanes, uint8_t* indexOut) {
  r &= 0xFF;
  g &= 0xFF;
  b &= 0xFF;
  const uint8_t* list = CellList(map, r, g, b, entries);
  if (!list) return false;
  const int32_t count = list[0] + 1;
  const uint8_t* candidates = list + 1;
  if (count == 1) {
    *indexOut = candidates[0];
    return true;
  }
  // Each candidate's key is its squared distance times 256 plus its place in the list, so
  // the least key is the nearest candidate and, among equally near ones, the first: the
  // answer of the strict comparison in list order. The last group repeats the last one.
  const __m128i colour = _mm_setr_epi16(static_cast<int16_t>(r), static_cast<int16_t>(g), static_cast<int16_t>(b), 0,
                                        static_cast<int16_t>(r), static_cast<int16_t>(g), static_cast<int16_t>(b), 0);
  auto lane = [&](int32_t i) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(lanes->rgb[candidates[i < count ? i : count - 1]]));
  };
  // A repeated last candidate keeps the last one's place.
  const __m128i last = _mm_set1_epi32(count - 1);
  __m128i best = _mm_set1_epi32(0x7FFFFFFF);
  __m128i place = _mm_setr_epi32(0, 1, 2, 3);
  for (int32_t i = 0; i < count; i += 4) {
    const __m128i d01 = _mm_sub_epi16(_mm_unpacklo_epi64(lane(i), lane(i + 1)), colour);
    const __m128i d23 = _mm_sub_epi16(_mm_unpacklo_epi64(lane(i + 2), lane(i + 3)), colour);
    // The multiply-add leaves red plus green in the even lanes and blue in the odd ones; the
    // shuffles gather each kind for four candidates before the sum.
    const __m128 s01 = _mm_castsi128_ps(_mm_madd_epi16(d01, d01)), s23 = _mm_castsi128_ps(_mm_madd_epi16(d23, d23));
    const __m128i distance = _mm_add_epi32(_mm_castps_si128(_mm_shuffle_ps(s01, s23, _MM_SHUFFLE(2, 0, 2, 0))),
                                           _mm_castps_si128(_mm_shuffle_ps(s01, s23, _MM_SHUFFLE(3, 1, 3, 1))));
    // A distance of 50 at place 3 gives 50 x 256 + 3 = 12803. The largest key, 195075 x 256 + 255,
    // stays below 2^31, as the signed comparison needs.
    best = Min32(best, _mm_or_si128(_mm_slli_epi32(distance, 8), Min32(place, last)));
    place = _mm_add_epi32(place, _mm_set1_epi32(4));
  }
  // Folds the four lanes into the lowest, first across halves, then across neighbours.
  best = Min32(best, _mm_shuffle_epi32(best, _MM_SHUFFLE(1, 0, 3, 2)));
  best = Min32(best, _mm_shuffle_epi32(best, _MM_SHUFFLE(2, 3, 0, 1)));
  *indexOut = candidates[_mm_cvtsi128_si32(best) & 0xFF];
  return true;
}

// Scans the same list as the wide lookup, one candidate at a time. False means the list could not
// be built, and indexOut is then untouched.
bool FindInverseColorMapIndex(InverseColorMap* map, int32_t r, int32_t g, int32_t b, const uint8_t* entries,
                              uint8_t* indexOut) {
  // Masking keeps every difference within the range that centre can index.
  r &= 0xFF;
  g &= 0xFF;
  b &= 0xFF;
  const uint8_t* list = CellList(map, r, g, b, entries);
  if (!list) return false;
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
    // With a best of 50, a red difference of 8 already costs 64. Equal distances are skipped too,
    // which keeps the earlier candidate.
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

// Short memory also yields 0, so a caller that must tell it from entry 0 uses
// FindInverseColorMapIndex.
uint16_t LookupInverseColorMap(InverseColorMap* map, int32_t r, int32_t g, int32_t b, const uint8_t* entries) {
  uint8_t index = 0;
  return FindInverseColorMapIndex(map, r, g, b, entries, &index) ? index : 0;
}
