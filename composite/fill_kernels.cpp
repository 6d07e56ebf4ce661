/*
 * Paints one colour along a span of a row, with a separate function for each supported pairing of
 * pixel kind and weight tier. SelectFillFunction picks an entry of kFills from the pixmap, the
 * weight rows present and the opacity; the caller must then pass those same rows, since the fills
 * don't check them for null. Grey, BGR and CMYK go through FillSolid to the compositing engine and
 * obey the blend mode, while the 1-bit and indexed fills ignore it. A null colour returns 0 before
 * any pixel is touched.
 */
#include "composite/fill_kernels.h"

#include <cstring>

#include "composite/composite_engine.h"
#include "platform/byte_rules.h"
#include "raster/bit_runs.h"
#include "composite/weight_tier.h"
#include "raster/graphics_state.h"
#include "raster/inverse_color_map.h"
#include "raster/palette.h"
#include "raster/pixmap.h"

namespace {

using composite::kChunk;

// The byte in count pixels, four at a time through 32-bit words (a span starts at any byte).
void StoreRepeatedByte(uint8_t* dst, uint8_t value, int32_t count) {
  // The multiplication copies the byte into all four bytes of the word, so 0x2A becomes 0x2A2A2A2A
  // and byte order doesn't matter.
  const uint32_t word = value * 0x01010101u;
  int32_t i = 0;
  // The bound keeps the last word inside the span: a count of 10 stores words at 0 and 4, then
  // single bytes at 8 and 9.
  for (; i + 4 <= count; i += 4) std::memcpy(dst + i, &word, 4);
  for (; i < count; ++i) dst[i] = value;
}

template <class Kind, int kTier>
int32_t FillSolid(uint8_t* dst, const ColorValue* color, const uint8_t* a, const uint8_t* b, uint32_t opacity,
                  int32_t count, int32_t mode) {
  constexpr int32_t C = Kind::kChannels;
  if (!color) return 0;
  if (count <= 0) return 1;
  // An unweighted normal fill of one-byte pixels doesn't depend on the destination, so it can skip
  // the engine. The mode is resolved first, so any number that resolves to Normal takes this path;
  // the other modes fall through.
  if constexpr (kTier == 0 && C == 1) {
    ModeOp op = ResolveBlendMode(Kind::kKind, mode);
    if (op.pixel == PixelOp::PerChannel && op.channel == ChannelOp::Normal) {
      StoreRepeatedByte(dst, color->bytes[0], count);
      return 1;
    }
  }
  uint8_t pattern[4 * kChunk];
  // The pattern never exceeds kChunk pixels, however long the span. For a shorter span only the
  // first n pixels are initialised, so nothing may read past them.
  int32_t n = count < kChunk ? count : kChunk;
  for (int32_t i = 0; i < n; ++i) std::memcpy(pattern + C * i, color->bytes, C);
  composite::Composite<Kind, kTier>(dst, composite::SolidSource{pattern}, a, b, opacity, count, mode);
  return 1;
}

// The index of a colour in a palette that can re-index: the fixed palette by arithmetic,
// another through its attached inverse map.
bool CanReindex(const Palette* palette) { return palette && (palette->kind == PaletteFixed236 || palette->inverseMap); }

// Call only after CanReindex has accepted the palette: a palette of another kind without an
// inverse map would pass a null map to the lookup.
uint8_t Reindex(Palette* palette, int32_t r, int32_t g, int32_t b) {
  if (palette->kind == PaletteFixed236) return GetFixedPaletteIndex(r, g, b);
  return static_cast<uint8_t>(LookupInverseColorMap(palette->inverseMap, r, g, b, PaletteEntries(palette)));
}

}  // namespace

// The tier is a template argument, so each generated function has its weighting fixed at compile
// time. An empty suffix names the tier 0 member, such as FillGrey beside FillGreyMask.
#define RELIEVO_DEFINE_FILL(kind, suffix, tier)                                                        \
  int32_t Fill##kind##suffix(RELIEVO_FILL_PARAMS) {                                                    \
    return FillSolid<composite::kind##Kind, tier>(dst, color, weightA, weightB, opacity, count, mode); \
  }
RELIEVO_WEIGHT_TIERS(RELIEVO_DEFINE_FILL, Grey)
RELIEVO_WEIGHT_TIERS(RELIEVO_DEFINE_FILL, Bgr)
RELIEVO_WEIGHT_TIERS(RELIEVO_DEFINE_FILL, Cmyk)
#undef RELIEVO_DEFINE_FILL

// 1-bit spans: set (white) or clear by the colour's word; every weight is a gate.
int32_t FillMono(RELIEVO_FILL_PARAMS) {
  if (!color) return 0;
  // Any non-zero colour word sets the bits. The span starts at dstArg.bitOffset, counted from dst,
  // so it need not begin on a byte boundary.
  FillBitRun(dst, dstArg.bitOffset, count, color->bitmap != 0);
  return 1;
}
int32_t FillMonoMask(RELIEVO_FILL_PARAMS) {
  if (!color) return 0;
  FillBitRunMasked(dst, dstArg.bitOffset, weightA, count, color->bitmap != 0);
  return 1;
}
int32_t FillMonoOpacity(RELIEVO_FILL_PARAMS) {
  if (!color) return 0;
  FillBitRunOpacity(dst, dstArg.bitOffset, static_cast<int32_t>(opacity), count, color->bitmap != 0);
  return 1;
}
int32_t FillMonoMaskOpacity(RELIEVO_FILL_PARAMS) {
  if (!color) return 0;
  FillBitRunMaskedOpacity(dst, dstArg.bitOffset, weightA, static_cast<int32_t>(opacity), count, color->bitmap != 0);
  return 1;
}
int32_t FillMonoTwoMasks(RELIEVO_FILL_PARAMS) {
  if (!color) return 0;
  FillBitRunTwoMasks(dst, dstArg.bitOffset, weightA, weightB, count, color->bitmap != 0);
  return 1;
}
int32_t FillMonoTwoMasksOpacity(RELIEVO_FILL_PARAMS) {
  if (!color) return 0;
  FillBitRunTwoMasksOpacity(dst, dstArg.bitOffset, weightA, weightB, static_cast<int32_t>(opacity), count,
                            color->bitmap != 0);
  return 1;
}

int32_t FillIndexed(RELIEVO_FILL_PARAMS) {
  if (!color) return 0;
  // Only the low byte of the index is stored, and it isn't checked against the palette, unlike in
  // FillIndexedMask.
  if (count > 0) StoreRepeatedByte(dst, static_cast<uint8_t>(color->paletteIndex), count);
  return 1;
}

// Each weighted pixel's entry blended toward the colour's entry and re-indexed; indices
// beyond the palette leave their pixels as they are.
int32_t FillIndexedMask(RELIEVO_FILL_PARAMS) {
  if (!color) return 0;
  Palette* palette = dstArg.palette;
  uint32_t fillIndex = static_cast<uint8_t>(color->paletteIndex);
  // Returns 1 even though nothing is painted: the result reports that a colour was given, not that
  // pixels changed.
  if (count <= 0 || !CanReindex(palette) || !PaletteHasEntry(palette, fillIndex)) return 1;
  PaletteColor f = PaletteEntryColor(palette, fillIndex);
  for (int32_t i = 0; i < count; ++i) {
    int32_t a = weightA[i];
    // Skipping weight 0 does more than save time: a lookup of the unchanged colour could return a
    // different index, for example where two entries hold the same colour.
    if (a == 0 || !PaletteHasEntry(palette, dst[i])) continue;
    PaletteColor d = PaletteEntryColor(palette, dst[i]);
    // Even at weight 255 the index comes from the lookup, so it need not equal fillIndex.
    dst[i] = Reindex(palette, BlendByte(d.r, f.r, a), BlendByte(d.g, f.g, a), BlendByte(d.b, f.b, a));
  }
  return 1;
}

int32_t FillNone(RELIEVO_FILL_PARAMS) { return 0; }

namespace {
// Rows follow PixelKind and columns follow WeightTier, so a new kind or tier must be added in the
// same position here. The indexed row is written by hand because only its first two tiers have
// fills.
constexpr FillFunction kFills[kPixelKindCount][kWeightTierCount] = {
#define RELIEVO_FILL_ENTRY(kind, suffix, tier) Fill##kind##suffix,
    {RELIEVO_WEIGHT_TIERS(RELIEVO_FILL_ENTRY, Mono)},
    {RELIEVO_WEIGHT_TIERS(RELIEVO_FILL_ENTRY, Grey)},
    {RELIEVO_WEIGHT_TIERS(RELIEVO_FILL_ENTRY, Bgr)},
    {FillIndexed, FillIndexedMask, FillNone, FillNone, FillNone, FillNone},
    {RELIEVO_WEIGHT_TIERS(RELIEVO_FILL_ENTRY, Cmyk)},
#undef RELIEVO_FILL_ENTRY
};
static_assert(static_cast<int>(PixelKind::Indexed) == 3 && static_cast<int>(PixelKind::Cmyk) == 4);
}  // namespace

FillFunction SelectFillFunction(const GraphicsState* state, const Pixmap* dst, const uint8_t* weightA,
                                const uint8_t* weightB) {
  int32_t kind = dst ? PixelKindOf(dst) : -1;
  // The one-row fills read row A: a row B alone has no fill that would read it.
  if (kind < 0 || (!weightA && weightB)) return FillNone;
  uint32_t opacity = state ? static_cast<uint32_t>(GetOpacity(state)) : 255;
  // Both rows with an opacity of 128 give tier 5, so a BGR pixmap gets FillBgrTwoMasksOpacity; at
  // 255 the same rows give tier 4.
  return kFills[kind][ChooseWeightTier(weightA != nullptr, weightB != nullptr, opacity)];
}
