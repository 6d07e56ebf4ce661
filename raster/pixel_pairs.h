// The pixel kinds that the copy engine moves between, and the seventeen supported
// (destination, source) pairs: one table from which the converters, and the blit drivers
// and span families, take their members.
#pragma once

#include <cstdint>

struct Palette;
struct Pixmap;

enum class PixelKind : uint8_t { Mono, Grey, Bgr, Indexed, Cmyk };
constexpr int32_t kPixelKindCount = 5;

// The second or fourth argument of a row function: the bit offset of a 1-bit side, the
// palette of an indexed side, unread for the other kinds.
union PixelArg {
  int32_t bitOffset;
  Palette* palette;
};
static_assert(sizeof(PixelArg) == 4, "row functions pass a bit offset or a palette in one word");

inline PixelArg BitArg(int32_t bitOffset) {
  PixelArg a;
  a.bitOffset = bitOffset;
  return a;
}
inline PixelArg PaletteArg(Palette* palette) {
  PixelArg a;
  a.palette = palette;
  return a;
}

// The kind of a pixmap, or -1 when the engine does not copy it (indexed other than 8 bits,
// a depth that does not match the type, creation requests, unknown types).
int32_t PixelKindOf(const Pixmap* pixmap);

// X(name, destination kind, source kind, second member): in the order of every family's
// member table. The second member is the pair whose member writes the destination from a
// converted source row (grey or BGR), where the smoothing and the 1-bit nearest paths need it.
#define RELIEVO_PIXEL_PAIRS(X)                            \
  X(MonoFromMono, Mono, Mono, MonoFromGrey)               \
  X(GreyFromMono, Grey, Mono, GreyFromGrey)               \
  X(BgrFromMono, Bgr, Mono, BgrFromBgr)                   \
  X(IndexedFromMono, Indexed, Mono, IndexedFromGrey)      \
  X(MonoFromGrey, Mono, Grey, None)                       \
  X(GreyFromGrey, Grey, Grey, None)                       \
  X(BgrFromGrey, Bgr, Grey, None)                         \
  X(IndexedFromGrey, Indexed, Grey, None)                 \
  X(MonoFromBgr, Mono, Bgr, None)                         \
  X(GreyFromBgr, Grey, Bgr, None)                         \
  X(BgrFromBgr, Bgr, Bgr, None)                           \
  X(IndexedFromBgr, Indexed, Bgr, None)                   \
  X(MonoFromIndexed, Mono, Indexed, MonoFromBgr)          \
  X(GreyFromIndexed, Grey, Indexed, GreyFromGrey)         \
  X(BgrFromIndexed, Bgr, Indexed, BgrFromBgr)             \
  X(IndexedFromIndexed, Indexed, Indexed, IndexedFromBgr) \
  X(CmykFromCmyk, Cmyk, Cmyk, None)

enum class PixelPair : int8_t {
  None = -1,
#define RELIEVO_PAIR_ENUM(name, d, s, second) name,
  RELIEVO_PIXEL_PAIRS(RELIEVO_PAIR_ENUM)
#undef RELIEVO_PAIR_ENUM
};
constexpr int32_t kPixelPairCount = 17;

struct PixelPairSpec {
  PixelKind dst;
  PixelKind src;
  PixelPair second;
};

constexpr PixelPairSpec kPixelPairs[kPixelPairCount] = {
#define RELIEVO_PAIR_SPEC(name, d, s, second) {PixelKind::d, PixelKind::s, PixelPair::second},
    RELIEVO_PIXEL_PAIRS(RELIEVO_PAIR_SPEC)
#undef RELIEVO_PAIR_SPEC
};

// The pair of two kinds, or None: CMYK pairs only with CMYK.
constexpr PixelPair PairOfKinds(PixelKind dst, PixelKind src) {
  for (int32_t i = 0; i < kPixelPairCount; ++i) {
    if (kPixelPairs[i].dst == dst && kPixelPairs[i].src == src) return static_cast<PixelPair>(i);
  }
  return PixelPair::None;
}

// The PixelType of a kind (indexed: PixelIndexed).
uint32_t PixelTypeOfKind(PixelKind kind);

// The supported pair of two pixmaps (the copy engine's one choice rule), or None.
PixelPair ChoosePixelPair(const Pixmap* dst, const Pixmap* src);

// Bytes of one pixel of a kind in a row (1-bit rows: 0, they are addressed by bits).
constexpr int32_t PixelBytes(PixelKind kind) {
  switch (kind) {
    case PixelKind::Mono: return 0;
    case PixelKind::Grey:
    case PixelKind::Indexed: return 1;
    case PixelKind::Bgr: return 3;
    case PixelKind::Cmyk: return 4;
  }
  return 0;
}

// What the blit drivers derive from a pair. The nearest path stretches rows in the
// source's own format (the 1-bit from 1-bit pair: converted to grey, written through its
// second member); the smoothing path works in the format of the second member's source,
// or in the source's own format when the pair has no second member.
constexpr PixelKind NearestScratchKind(PixelPair pair) {
  return pair == PixelPair::MonoFromMono ? PixelKind::Grey : kPixelPairs[static_cast<int32_t>(pair)].src;
}
constexpr PixelKind SmoothingWorkingKind(PixelPair pair) {
  const PixelPairSpec& spec = kPixelPairs[static_cast<int32_t>(pair)];
  return spec.second == PixelPair::None ? spec.src : kPixelPairs[static_cast<int32_t>(spec.second)].src;
}
