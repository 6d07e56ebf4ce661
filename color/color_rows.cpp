// The row conversions: each chooses, from the database's statuses and the caller's
// settings, a transform through the engine or the own lookup tables, or falls back to a
// copy or the plain formula (and then answers 0).
#include "color/color_rows.h"

#include <algorithm>
#include <cstring>

#include "color/color_table.h"
#include "color/color_transforms.h"
#include "color/row_buffer.h"
#include "platform/c_heap.h"

namespace {

// The numbers are the ones stored in ColorSettings entries, so MethodOf can compare an entry with
// them directly.
enum Method : int32_t { kMethodNone = 0, kMethodEngine = 1, kMethodLookup = 2 };

// The id of a pair for the active set.
int32_t InSet(const ColorSettings* settings, int32_t idA, int32_t idB) {
  return GetActiveColorSet(settings) ? idB : idA;
}

// The caller's method for the id; no settings: the engine. Unknown values count as none.
int32_t MethodOf(const ColorSettings* settings, int32_t id) {
  // The id indexes the entries without a range check, so it must be one of the transform ids below
  // the preview kind at 26.
  if (!settings) return kMethodEngine;
  const int32_t m = settings->entry[id];
  return m == kMethodEngine || m == kMethodLookup ? m : kMethodNone;
}

// The width limit keeps byte counts within 32 bits: at 1 << 24 pixels a CMYK row is 67108864
// bytes. When this fails, the callers leave dst untouched.
bool Usable(uint8_t* dst, const uint8_t* src, int32_t width, int32_t rows) {
  return dst && src && width > 0 && rows > 0 && width <= (1 << 24);
}

// Counts the padding after each row, so a width of 5 takes 16 bytes a row, not 15.
size_t RgbBlockBytes(int32_t width, int32_t rows) {
  return static_cast<size_t>(RgbRowBytes(width)) * static_cast<size_t>(rows);
}
// Each factor is widened before multiplying, so a tall block doesn't overflow a 32-bit product.
// CMYK rows have no padding.
size_t CmykBlockBytes(int32_t width, int32_t rows) {
  return static_cast<size_t>(4) * static_cast<size_t>(width) * static_cast<size_t>(rows);
}

// Works on the whole block, padding included; memmove allows dst and src to overlap, and in-place
// calls need no work.
void CopyRgbRows(uint8_t* dst, const uint8_t* src, int32_t width, int32_t rows) {
  if (dst != src) std::memmove(dst, src, RgbBlockBytes(width, rows));
}

// Lets a caller copy and report "not converted" in one return statement.
int32_t Copied(uint8_t* dst, const uint8_t* src, int32_t width, int32_t rows) {
  CopyRgbRows(dst, src, width, rows);
  return 0;
}

// RGB to RGB by the method: none copies (done), the engine or the lookup (with the gamut
// overlay when asked and the warning is on); a failure copies and answers 0.
int32_t RgbByMethod(int32_t method, int32_t id, bool lookupAllowed, bool gamut, uint8_t* dst, const uint8_t* src,
                    int32_t width, int32_t rows) {
  // The warning state is asked for only when the caller wants the overlay.
  const int32_t overlay = gamut && IsGamutWarningOn();
  // Choosing no conversion is a fulfilled request, so this copy answers 1 while the copy after a
  // failure answers 0.
  if (method == kMethodNone) {
    CopyRgbRows(dst, src, width, rows);
    return 1;
  }
  // Where the lookup is not allowed for a transform, method 2 drops into the engine branch. An
  // allowed lookup that fails does not try the engine; it goes on to the copy.
  if (method == kMethodLookup && lookupAllowed) {
    if (TransformRgbRowsByLookup(id, dst, src, width, rows, overlay)) return 1;
  } else if (TransformRgbRowsByTable(id, dst, src, width, rows, overlay)) {
    return 1;
  }
  return Copied(dst, src, width, rows);
}

}  // namespace

// Takes the ink common to all three channels out as black. B, G, R of 50, 100, 200 give inks 55,
// 155, 205, so K is 55 and C, M, Y become 0, 100, 150. dst must not overlap src: each pixel grows
// from 3 to 4 bytes, and writing would run over pixels not yet read.
void PlainRgbRowsToCmyk(const uint8_t* src, uint8_t* dst, int32_t width, int32_t rows) {
  for (int32_t y = 0; y < rows; ++y) {
    const uint8_t* s = src + static_cast<size_t>(y) * RgbRowBytes(width);
    uint8_t* d = dst + static_cast<size_t>(y) * 4 * width;
    for (int32_t x = 0; x < width; ++x, s += 3, d += 4) {
      const int32_t c = 255 - s[2], m = 255 - s[1], ye = 255 - s[0];
      // As the smallest of the three, k can be subtracted from each without going below zero.
      const int32_t k = std::min({c, m, ye});
      d[0] = static_cast<uint8_t>(c - k);
      d[1] = static_cast<uint8_t>(m - k);
      d[2] = static_cast<uint8_t>(ye - k);
      d[3] = static_cast<uint8_t>(k);
    }
  }
}

// Undoes PlainRgbRowsToCmyk exactly: C, M, Y, K of 0, 100, 150, 55 give back B, G, R of 50, 100,
// 200. Ink sums above 255 are capped, so Y 200 with K 100 gives blue 0. A padded RGB row is never
// longer than its CMYK row, so writing cannot overtake reading when dst starts at or before src.
// Padding bytes are not written.
void PlainCmykRowsToRgb(const uint8_t* src, uint8_t* dst, int32_t width, int32_t rows) {
  for (int32_t y = 0; y < rows; ++y) {
    const uint8_t* s = src + static_cast<size_t>(y) * 4 * width;
    uint8_t* d = dst + static_cast<size_t>(y) * RgbRowBytes(width);
    for (int32_t x = 0; x < width; ++x, s += 4, d += 3) {
      const int32_t c = s[0], m = s[1], ye = s[2], k = s[3];  // the whole pixel first: dst may trail src
      d[0] = static_cast<uint8_t>(255 - std::min(255, ye + k));
      d[1] = static_cast<uint8_t>(255 - std::min(255, m + k));
      d[2] = static_cast<uint8_t>(255 - std::min(255, c + k));
    }
  }
}

int32_t CorrectDisplayRgbRows(const ColorSettings* settings, uint8_t* dst, const uint8_t* src, int32_t width,
                              int32_t rows) {
  if (!Usable(dst, src, width, rows)) return 0;
  if (!IsDisplayColorOn()) return Copied(dst, src, width, rows);
  // The two flags allow the lookup tables and leave out the gamut overlay.
  return RgbByMethod(MethodOf(settings, kTransformDisplay), kTransformDisplay, true, false, dst, src, width, rows);
}

int32_t CorrectRgbRows(const ColorSettings* settings, uint8_t* dst, const uint8_t* src, int32_t width, int32_t rows) {
  if (!Usable(dst, src, width, rows)) return 0;
  if (!IsSeparationColorOn()) return Copied(dst, src, width, rows);
  const int32_t id = InSet(settings, kTransformCorrectA, kTransformCorrectB);
  // The lookup is not allowed here, so an entry of 2 runs the engine just as an entry of 1 does.
  return RgbByMethod(MethodOf(settings, id), id, false, false, dst, src, width, rows);
}

int32_t ConvertRgbRowsToCmyk(const ColorSettings* settings, uint8_t* dst, const uint8_t* src, int32_t width,
                             int32_t rows) {
  if (!Usable(dst, src, width, rows)) return 0;
  if (!IsSeparationColorOn()) {
    PlainRgbRowsToCmyk(src, dst, width, rows);
    return 0;
  }
  // Without direct separation the method is read inside CorrectRgbRows, from the correction entry
  // and not the separation entry.
  if (!HasDirectSeparation()) {
    // Corrected (or copied, where there is no correction) into a temporary, then the plain
    // formula: the separation this database asks for, so done. Without a temporary, the
    // plain formula alone.
    RowBuffer corrected(RgbBlockBytes(width, rows));
    if (!corrected.get()) {
      PlainRgbRowsToCmyk(src, dst, width, rows);
      return 0;
    }
    // The result is ignored because a plain copy is also valid input for the formula. The
    // temporary is needed since src is const and the formula cannot expand pixels in place.
    CorrectRgbRows(settings, corrected.get(), src, width, rows);
    PlainRgbRowsToCmyk(corrected.get(), dst, width, rows);
    return 1;
  }
  const int32_t id = InSet(settings, kTransformSeparateA, kTransformSeparateB);
  const int32_t method = MethodOf(settings, id);
  // The same plain formula serves the chosen "none" and an engine failure below; only the answer,
  // 1 or 0, tells them apart.
  if (method == kMethodNone) {
    PlainRgbRowsToCmyk(src, dst, width, rows);
    return 1;
  }
  // Methods 1 and 2 both end here, as separation has no lookup path.
  if (TransformRgbRowsToCmykByTable(id, dst, src, width, rows)) return 1;
  PlainRgbRowsToCmyk(src, dst, width, rows);
  return 0;
}

// ConvertCmykRowsToRgb passes this to PlainCmykThen, so src is then the temporary made by the
// plain formula.
int32_t CorrectPlainCmykRgbRows(const ColorSettings* settings, uint8_t* dst, const uint8_t* src, int32_t width,
                                int32_t rows) {
  if (!Usable(dst, src, width, rows)) return 0;
  if (!IsSeparationColorOn()) return Copied(dst, src, width, rows);
  const int32_t id = InSet(settings, kTransformCorrectPlainCmykA, kTransformCorrectPlainCmykB);
  return RgbByMethod(MethodOf(settings, id), id, false, false, dst, src, width, rows);
}

int32_t ProofPlainCmykRgbRows(const ColorSettings* settings, uint8_t* dst, const uint8_t* src, int32_t width,
                              int32_t rows) {
  if (!Usable(dst, src, width, rows)) return 0;
  // Proofing joins both stages in one transform, so with either one off the rows are just copied.
  if (!IsDisplayColorOn() || !IsSeparationColorOn()) return Copied(dst, src, width, rows);
  const int32_t id = InSet(settings, kTransformProofPlainCmykA, kTransformProofPlainCmykB);
  return RgbByMethod(MethodOf(settings, id), id, false, true, dst, src, width, rows);
}

int32_t ProofRgbRows(const ColorSettings* settings, uint8_t* dst, const uint8_t* src, int32_t width, int32_t rows) {
  if (!Usable(dst, src, width, rows)) return 0;
  // With one stage off, only the other is applied. With both off, CorrectRgbRows finds separation
  // off too and copies, answering 0.
  if (!IsDisplayColorOn()) return CorrectRgbRows(settings, dst, src, width, rows);
  if (!IsSeparationColorOn()) return CorrectDisplayRgbRows(settings, dst, src, width, rows);
  const int32_t id = InSet(settings, kTransformProofA, kTransformProofB);
  return RgbByMethod(MethodOf(settings, id), id, true, true, dst, src, width, rows);
}

// Allows dst to be src: in the two-step path the whole separation is in the temporary before dst
// is written.
int32_t ProofRgbRowsViaCmyk(const ColorSettings* settings, uint8_t* dst, const uint8_t* src, int32_t width,
                            int32_t rows) {
  if (!Usable(dst, src, width, rows)) return 0;
  if (!IsDisplayColorOn() || !IsSeparationColorOn()) {
    // Separate, then proof the separation.
    RowBuffer cmyk(CmykBlockBytes(width, rows));
    if (!cmyk.get()) return Copied(dst, src, width, rows);
    ConvertRgbRowsToCmyk(settings, cmyk.get(), src, width, rows);
    // This answers 1 even if a step inside fell back to the plain formula.
    return ProofCmykRowsToRgb(settings, dst, cmyk.get(), width, rows);
  }
  const int32_t id = InSet(settings, kTransformProofViaCmykA, kTransformProofViaCmykB);
  return RgbByMethod(MethodOf(settings, id), id, true, true, dst, src, width, rows);
}

namespace {
// The shared shape of the RGB row functions: dst comes before src, the reverse of the plain
// formulas.
typedef int32_t (*RgbRowFunction)(const ColorSettings*, uint8_t*, const uint8_t*, int32_t, int32_t);

// CMYK rows by the plain formula into a temporary, then an RGB function from it into dst
// (straight into dst when no temporary can be had).
void PlainCmykThen(RgbRowFunction then, const ColorSettings* settings, uint8_t* dst, const uint8_t* src, int32_t width,
                   int32_t rows) {
  // The temporary also lets dst trail src, because src has been read completely before "then"
  // writes dst.
  RowBuffer plain(RgbBlockBytes(width, rows));
  if (!plain.get()) {
    PlainCmykRowsToRgb(src, dst, width, rows);
    return;
  }
  PlainCmykRowsToRgb(src, plain.get(), width, rows);
  then(settings, dst, plain.get(), width, rows);
}

// CMYK to RGB by the method of the id; the plain formula when it has none or it fails.
void CmykByMethod(const ColorSettings* settings, int32_t id, int32_t overlay, uint8_t* dst, const uint8_t* src,
                  int32_t width, int32_t rows) {
  // Each method gets one attempt: a failed lookup does not go to the engine. Nothing is returned,
  // so the callers cannot tell a fallback from a conversion.
  const int32_t method = MethodOf(settings, id);
  if (method == kMethodEngine && TransformCmykRowsToRgbByTable(id, dst, src, width, rows, overlay)) return;
  if (method == kMethodLookup && TransformCmykRowsByLookup(id, dst, src, width, rows, overlay)) return;
  PlainCmykRowsToRgb(src, dst, width, rows);
}
}  // namespace

// Answers 1 in every case, including unusable arguments, when dst is left alone; the result says
// nothing about which path ran.
int32_t ConvertCmykRowsToRgb(const ColorSettings* settings, uint8_t* dst, const uint8_t* src, int32_t width,
                             int32_t rows) {
  if (!Usable(dst, src, width, rows)) return 1;
  if (!IsSeparationColorOn())
    PlainCmykRowsToRgb(src, dst, width, rows);
  else if (!HasDirectSeparation())
    PlainCmykThen(CorrectPlainCmykRgbRows, settings, dst, src, width, rows);
  else
    CmykByMethod(settings, InSet(settings, kTransformCmykToRgbA, kTransformCmykToRgbB), 0, dst, src, width, rows);
  return 1;
}

int32_t ProofCmykRowsToRgb(const ColorSettings* settings, uint8_t* dst, const uint8_t* src, int32_t width,
                           int32_t rows) {
  if (!Usable(dst, src, width, rows)) return 1;
  if (!IsDisplayColorOn() || !IsSeparationColorOn()) {
    // Converts into dst and then corrects dst in place. If display colour is the stage that is
    // off, the second call copies dst onto itself, which does nothing.
    ConvertCmykRowsToRgb(settings, dst, src, width, rows);
    CorrectDisplayRgbRows(settings, dst, dst, width, rows);
  } else if (!HasDirectSeparation()) {
    PlainCmykThen(ProofPlainCmykRgbRows, settings, dst, src, width, rows);
  } else {
    // Unlike ConvertCmykRowsToRgb, which passes 0, the proof marks the overlay whenever the gamut
    // warning is on.
    CmykByMethod(settings, InSet(settings, kTransformProofCmykA, kTransformProofCmykB), IsGamutWarningOn(), dst, src,
                 width, rows);
  }
  return 1;
}

// The settings are ignored: there is one transform, with no set A or B and no fallback, so the
// transform's own answer is returned.
int32_t ProfileToRgbRows(const ColorSettings*, uint8_t* dst, const uint8_t* src, int32_t width, int32_t rows) {
  return TransformRowsOfLayout(kTransformProfileToRgb, kProfileRowLayout, kRgbRowLayout, dst, src, width, rows, 0);
}

// The opposite direction, with the two layouts swapped to match the transform.
int32_t RgbToProfileRows(const ColorSettings*, uint8_t* dst, const uint8_t* src, int32_t width, int32_t rows) {
  return TransformRowsOfLayout(kTransformRgbToProfile, kRgbRowLayout, kProfileRowLayout, dst, src, width, rows, 0);
}
