// A slow model of CopyBits written pixel by pixel from the rules of the copy: clipping,
// which masks let a pixel through and with which weights, the nearest-neighbour sample of
// a scaled copy, what each operation writes, and the closed forms of the smoothing path.
// It shares no code with the engine but the row-function kernels of same-type pairs, which
// the nearest and equal-size model calls one pixel at a time.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "composite/composite_rows.h"
#include "raster/pixmap.h"
#include "tests/raster/row_convert_reference.h"

namespace reference {

struct Rect {  // inclusive, y up
  int64_t left, bottom, right, top;
  int64_t Width() const { return right - left + 1; }
  int64_t Height() const { return top - bottom + 1; }
};

inline PixelKind KindOf(const Pixmap* p) {
  switch (p->pixelType) {
    case PixelMono1: return PixelKind::Mono;
    case PixelGrey8: return PixelKind::Grey;
    case PixelBgr24: return PixelKind::Bgr;
    case PixelCmyk32: return PixelKind::Cmyk;
    default: return PixelKind::Indexed;
  }
}

// Side of pixel (x, y): pixel 0 of the returned side.
inline Side At(const Pixmap* p, int64_t x, int64_t y) {
  uint8_t* row = p->pixels + y * p->rowBytes;
  PixelKind k = KindOf(p);
  if (k == PixelKind::Mono) return {k, row, static_cast<int32_t>(x), p->palette};
  int32_t bytes = k == PixelKind::Bgr ? 3 : k == PixelKind::Cmyk ? 4 : 1;
  return {k, row + x * bytes, 0, p->palette};
}

// The runs of row y as a set of columns.
inline bool InRuns(const MaskRuns* runs, int64_t y, int64_t x) {
  const uint8_t* p = runs->rows;
  for (int64_t i = 0; i < y; ++i) {
    uint32_t len;
    std::memcpy(&len, p, 4);
    p += len;
  }
  uint32_t len;
  std::memcpy(&len, p, 4);
  int64_t pos = 0;
  for (uint32_t e = 0; e + 1 < (len - 4) / 2; e += 2) {
    uint16_t gap, run;
    std::memcpy(&gap, p + 4 + 2 * e, 2);
    std::memcpy(&run, p + 4 + 2 * e + 2, 2);
    pos += gap;
    if (x >= pos && x < pos + run) return true;
    pos += run;
  }
  return false;
}
inline bool HasRuns(const Pixmap* p) { return p->maskRuns && p->maskRuns->rows; }
inline int32_t PlaneAt(const Pixmap* p, int64_t x, int64_t y) {
  return p->maskPlane->base[y * p->maskPlane->rowBytes + x];
}

// Clipping by the rules: equal sizes move the partner's left and bottom edges and take the
// smaller extent; scaled copies move the partner's edge by trunc(m x ratio) or trunc(m / ratio).
inline bool ClipEqual(const Pixmap* d, int64_t dx, int64_t dy, const Pixmap* s, int64_t sx, int64_t sy, int64_t w,
                      int64_t h, Rect* dr, Rect* sr) {
  if (w <= 0 || h <= 0) return false;
  Rect D{dx, dy, dx + w - 1, dy + h - 1}, S{sx, sy, sx + w - 1, sy + h - 1};
  auto clip = [](Rect& a, Rect& partner, const Pixmap* p) {
    Rect c{std::max<int64_t>(a.left, 0), std::max<int64_t>(a.bottom, 0), std::min<int64_t>(a.right, p->width - 1),
           std::min<int64_t>(a.top, p->height - 1)};
    if (c.left > c.right || c.bottom > c.top) return false;
    partner.left += c.left - a.left;
    partner.bottom += c.bottom - a.bottom;
    a = c;
    return true;
  };
  if (!clip(D, S, d) || !clip(S, D, s)) return false;
  int64_t cw = std::min(D.Width(), S.Width()), ch = std::min(D.Height(), S.Height());
  if (cw <= 0 || ch <= 0) return false;
  *dr = {D.left, D.bottom, D.left + cw - 1, D.bottom + ch - 1};
  *sr = {S.left, S.bottom, S.left + cw - 1, S.bottom + ch - 1};
  return true;
}

inline bool ClipScaled(const Pixmap* d, int64_t dx, int64_t dy, int64_t dw, int64_t dh, const Pixmap* s, int64_t sx,
                       int64_t sy, int64_t sw, int64_t sh, Rect* dr, Rect* sr) {
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return false;
  double rx = double(sw) / double(dw), ry = double(sh) / double(dh);
  Rect D{dx, dy, dx + dw - 1, dy + dh - 1}, S{sx, sy, sx + sw - 1, sy + sh - 1};
  int64_t cnt[2][2] = {{dw, dh}, {sw, sh}};  // [side][axis]
  auto clip = [&](Rect& a, Rect& partner, const Pixmap* p, int side, bool divide) {
    Rect c{std::max<int64_t>(a.left, 0), std::max<int64_t>(a.bottom, 0), std::min<int64_t>(a.right, p->width - 1),
           std::min<int64_t>(a.top, p->height - 1)};
    if (c.left > c.right || c.bottom > c.top) return false;
    int64_t* edgeA[4] = {&a.left, &a.bottom, &a.right, &a.top};
    int64_t* edgeP[4] = {&partner.left, &partner.bottom, &partner.right, &partner.top};
    int64_t cut[4] = {c.left - a.left, c.bottom - a.bottom, a.right - c.right, a.top - c.top};
    for (int e = 0; e < 4; ++e) {
      if (cut[e] <= 0) continue;
      int axis = e % 2;
      double r = axis == 0 ? rx : ry;
      int64_t k = static_cast<int64_t>(std::trunc(divide ? double(cut[e]) / r : double(cut[e]) * r));
      *edgeP[e] += e < 2 ? k : -k;
      cnt[side][axis] -= cut[e];
      cnt[1 - side][axis] -= k;
      (void)edgeA;
    }
    a = c;
    return true;
  };
  if (!clip(D, S, d, 0, false) || !clip(S, D, s, 1, true)) return false;
  if (cnt[0][0] <= 0 || cnt[0][1] <= 0 || cnt[1][0] <= 0 || cnt[1][1] <= 0) return false;
  *dr = {D.left, D.bottom, D.left + cnt[0][0] - 1, D.bottom + cnt[0][1] - 1};
  *sr = {S.left, S.bottom, S.left + cnt[1][0] - 1, S.bottom + cnt[1][1] - 1};
  return true;
}

// Nearest neighbour: output j of D takes source i with floor(i D / S) <= j < floor((i + 1) D / S).
inline int64_t NearestColumn(int64_t j, int64_t D, int64_t S) {
  for (int64_t i = 0; i < S; ++i) {
    if ((i + 1) * D / S > j) return i;
  }
  return S - 1;
}
// Rows: enlarging repeats rows by the rounding rule; reducing takes row floor(k (S-1) / (D-1)).
inline int64_t NearestRow(int64_t k, int64_t D, int64_t S) {
  if (D < S) return D == 1 ? 0 : k * (S - 1) / (D - 1);
  if (D % S == 0) return k / (D / S);
  int64_t acc = 0;
  for (int64_t i = 0; i < S; ++i) {
    int64_t lo = i * D / S, r1 = i * D % S, hi = (i + 1) * D / S, r2 = (i + 1) * D % S;
    if (r1 != 0 && 2 * r1 >= i) ++lo;
    if (2 * r2 > i) ++hi;
    acc += hi - lo;
    if (k < acc) return i;
  }
  return S - 1;
}

enum class Family { Copy, DestinationPlane, SourceRuns, SourcePlane, Invert, And, Or, Xor, AndNot };

inline uint8_t OpByte(Family f, uint8_t d, uint8_t s) {
  switch (f) {
    case Family::Invert: return static_cast<uint8_t>(255 - s);
    case Family::And: return d & s;
    case Family::Or: return d | s;
    case Family::Xor: return d ^ s;
    default: return static_cast<uint8_t>(d & ~s);
  }
}
inline Colour OpColour(Family f, Colour d, Colour s) {
  return {OpByte(f, uint8_t(d.b), uint8_t(s.b)), OpByte(f, uint8_t(d.g), uint8_t(s.g)),
          OpByte(f, uint8_t(d.r), uint8_t(s.r))};
}

// What the invert and Boolean operations write into one destination pixel.
inline void RasterOp(Family f, const Side& d, const Side& s) {
  const bool monoSrc = s.kind == PixelKind::Mono;
  const bool bit = monoSrc && Bit(s.row, s.bit);
  // The 1-bit-source members write only under bit 1 (AND NOT, XOR, OR) or 0 (AND).
  const bool idle = monoSrc && f != Family::Invert && (f == Family::And ? bit : !bit);
  switch (d.kind) {
    case PixelKind::Mono: {
      bool db = Bit(d.row, d.bit), sb;
      if (monoSrc) {
        sb = bit;
        SetBit(d.row, d.bit, f == Family::Invert ? !sb : OpByte(f, db ? 255 : 0, sb ? 255 : 0) != 0);
        return;
      }
      int32_t v = s.kind == PixelKind::Grey ? s.row[0] : Lum(ColourOf(s, 0));
      if (f == Family::Invert) {
        SetBit(d.row, d.bit, v <= 128);
      } else {
        sb = v >= 128;
        SetBit(d.row, d.bit, OpByte(f, db ? 255 : 0, sb ? 255 : 0) != 0);
      }
      return;
    }
    case PixelKind::Cmyk:
      for (int c = 0; c < 4; ++c) d.row[c] = OpByte(f, d.row[c], s.row[c]);
      return;
    case PixelKind::Grey: {
      if (idle) return;
      if (s.kind == PixelKind::Grey) {
        d.row[0] = OpByte(f, d.row[0], s.row[0]);
      } else {
        Colour c = ColourOf(s, 0);
        uint8_t g = d.row[0];
        d.row[0] = uint8_t(
            (OpByte(f, g, uint8_t(c.b)) + 6 * OpByte(f, g, uint8_t(c.g)) + 3 * OpByte(f, g, uint8_t(c.r))) / 10);
      }
      return;
    }
    case PixelKind::Bgr: {
      if (idle) return;
      Colour c = OpColour(f, ColourOf(d, 0), ColourOf(s, 0));
      d.row[0] = uint8_t(c.b);
      d.row[1] = uint8_t(c.g);
      d.row[2] = uint8_t(c.r);
      return;
    }
    case PixelKind::Indexed: {
      if (idle) return;
      d.row[0] = uint8_t(ReIndex(d.palette, OpColour(f, Entry(d.palette, d.row[0]), ColourOf(s, 0))));
      return;
    }
  }
}

// What a transfer writes into one pixel with the weights a, b (-1: absent) and opacity o.
inline void Transfer(const Side& d, const Side& s, int32_t a, int32_t b, int32_t opacity, int32_t mode) {
  if (a < 0 && b >= 0) std::swap(a, b);
  const int32_t planes = (a >= 0) + (b >= 0);
  const int32_t tier = planes == 2   ? (opacity == 255 ? 4 : 5)
                       : planes == 1 ? (opacity == 255 ? 1 : 3)
                                     : (opacity == 255 ? 0 : 2);
  if (d.kind == s.kind && d.kind != PixelKind::Mono && d.kind != PixelKind::Indexed) {
    const RowFunction* table = d.kind == PixelKind::Grey  ? kGreyRowKernels
                               : d.kind == PixelKind::Bgr ? kBgrRowKernels
                                                          : kCmykRowKernels;
    uint8_t wa = uint8_t(std::max(a, 0)), wb = uint8_t(std::max(b, 0));
    table[tier](d.row, BitArg(0), s.row, BitArg(0), a >= 0 ? &wa : nullptr, b >= 0 ? &wb : nullptr, uint32_t(opacity),
                1, mode);
    return;
  }
  // Converting pairs ignore the opacity; two weights gate 1-bit and indexed copies.
  if (planes == 0) return Convert(d, s, 0);
  const bool gates = (d.kind == PixelKind::Mono && s.kind == PixelKind::Mono) ||
                     (d.kind == PixelKind::Indexed && s.kind == PixelKind::Indexed);
  if (planes == 2 && gates) {
    if (a != 0 && b != 0) Convert(d, s, 0);
    return;
  }
  BlendPixel(d, s, 0, a);
}

// A pixel of the scratch row of a scaled copy: the source pixel in the scratch format
// (a 1-bit pixel of a 1-bit to 1-bit copy becomes grey 0 or 255).
struct ScratchPixel {
  uint8_t bytes[4];
  Side side;
};
inline void MakeScratch(ScratchPixel* out, PixelKind dstKind, const Side& s) {
  if (dstKind == PixelKind::Mono && s.kind == PixelKind::Mono) {
    out->bytes[0] = Bit(s.row, s.bit) ? 255 : 0;
    out->side = {PixelKind::Grey, out->bytes, 0, nullptr};
  } else {
    out->side = s;
  }
}

struct Copy {
  Family family;
  int32_t op;       // the CopyBits code
  bool state;       // a GraphicsState takes part
  int32_t opacity;  // its opacity
  int32_t mode;     // its blend mode
};

// Applies the copy to dst (already clipped rectangles); false where the engine refuses.
inline bool Model(const Copy& c, Pixmap* dst, const Rect& dr, const Pixmap* src, const Rect& sr) {
  const bool scaled = dr.Width() != sr.Width() || dr.Height() != sr.Height();
  const bool dstRuns = HasRuns(dst);
  bool useSrcRuns = false, useSrcPlane = false, useDstPlane = false;
  switch (c.family) {
    case Family::DestinationPlane: useDstPlane = true; break;
    case Family::SourceRuns:
      useSrcRuns = true;
      useDstPlane = c.op == 9 && dst->maskPlane;
      break;
    case Family::SourcePlane:
      useSrcPlane = true;
      useSrcRuns = (c.op == 11 || c.op == 13) && HasRuns(src);
      useDstPlane = (c.op == 12 || c.op == 13) && dst->maskPlane;
      break;
    default: break;
  }
  if (c.family == Family::DestinationPlane && !dst->maskPlane) return false;
  if (c.family == Family::SourceRuns && !HasRuns(src)) return false;
  if (c.family == Family::SourcePlane && !src->maskPlane) return false;
  if (scaled && (useSrcRuns || useSrcPlane)) return false;
  const int32_t opacity = c.state ? c.opacity & 0xFF : 255, mode = c.state ? c.mode : 0;
  const bool rasterOp = c.family >= Family::Invert;
  for (int64_t y = dr.bottom; y <= dr.top; ++y) {
    for (int64_t x = dr.left; x <= dr.right; ++x) {
      if (dstRuns && !InRuns(dst->maskRuns, y, x)) continue;
      int64_t sx = sr.left + (scaled ? NearestColumn(x - dr.left, dr.Width(), sr.Width()) : x - dr.left);
      int64_t sy = sr.bottom + (scaled ? NearestRow(y - dr.bottom, dr.Height(), sr.Height()) : y - dr.bottom);
      if (useSrcRuns && !InRuns(src->maskRuns, sy, sx)) continue;
      Side d = At(dst, x, y);
      ScratchPixel scratch;
      Side s = At(src, sx, sy);
      if (scaled) {
        MakeScratch(&scratch, d.kind, s);
        s = scratch.side;
      }
      if (rasterOp) {
        RasterOp(c.family, d, s);
      } else {
        Transfer(d, s,
                 useSrcPlane   ? PlaneAt(src, sx, sy)
                 : useDstPlane ? PlaneAt(dst, x, y)
                               : -1,
                 useSrcPlane && useDstPlane ? PlaneAt(dst, x, y) : -1, opacity, mode);
      }
    }
  }
  return true;
}

// Smoothing. Output o of an area average (D < S) spans [o S, (o + 1) S) over source
// pixels of width D, the sum divided by S once.
inline int32_t AreaAverage(const std::vector<int32_t>& px, int64_t D, int64_t o) {
  const int64_t S = static_cast<int64_t>(px.size());
  int64_t sum = 0;
  for (int64_t i = 0; i < S; ++i) {
    int64_t lo = std::max(i * D, o * S), hi = std::min((i + 1) * D, (o + 1) * S);
    if (hi > lo) sum += px[i] * (hi - lo);
  }
  return static_cast<int32_t>(sum / S);
}
// Output j of an interpolation (D >= S) sits at 2 S j - D in steps of 2 D per source
// pixel, before the first pixel and from the last one on taking that pixel.
inline int32_t Interpolate(const std::vector<int32_t>& px, int64_t D, int64_t j) {
  const int64_t S = static_cast<int64_t>(px.size()), A = 2 * D, T = 2 * S * j - D;
  if (T < 0) return px[0];
  int64_t k = T / A, t = T % A;
  if (k >= S - 1) return px[S - 1];
  return static_cast<int32_t>(((A - t) * px[k] + t * px[k + 1]) / A);
}
inline int32_t Resample(const std::vector<int32_t>& px, int64_t D, int64_t j) {
  return D < static_cast<int64_t>(px.size()) ? AreaAverage(px, D, j) : Interpolate(px, D, j);
}

// The format a smoothed copy works in: grey, BGR or CMYK bytes. A 1-bit source works in
// grey (in BGR for a BGR destination); an indexed one in BGR (in grey for a grey one).
inline PixelKind WorkingKind(PixelKind dst, PixelKind src) {
  switch (src) {
    case PixelKind::Mono: return dst == PixelKind::Bgr ? PixelKind::Bgr : PixelKind::Grey;
    case PixelKind::Indexed: return dst == PixelKind::Grey ? PixelKind::Grey : PixelKind::Bgr;
    default: return src;
  }
}

// Applies a smoothed copy to dst (rectangles inside both pixmaps): every source row in the
// working format, resampled to the destination width, each byte truncated; then every
// column resampled to the destination height; each pixel written where the destination's
// runs let it through, weighted by its plane when plane is set (opacity 255, normal mode).
inline void Smooth(Pixmap* dst, const Rect& dr, const Pixmap* src, const Rect& sr, bool plane) {
  const PixelKind dk = KindOf(dst), w = WorkingKind(dk, KindOf(src));
  const int32_t C = w == PixelKind::Grey ? 1 : w == PixelKind::Bgr ? 3 : 4;
  const int64_t sw = sr.Width(), sh = sr.Height(), dw = dr.Width(), dh = dr.Height();
  auto working = [&](int64_t x, int64_t y, int32_t c) -> int32_t {
    const Side s = At(src, sr.left + x, sr.bottom + y);
    if (w == PixelKind::Cmyk) return s.row[c];
    if (w == PixelKind::Grey) return GreyOf(s, 0);
    const Colour colour = ColourOf(s, 0);
    return c == 0 ? colour.b : c == 1 ? colour.g : colour.r;
  };
  // wide[y][x C + c]: source row y at the destination width; out: the finished rows.
  std::vector<std::vector<int32_t>> wide(static_cast<size_t>(sh), std::vector<int32_t>(static_cast<size_t>(dw * C)));
  std::vector<uint8_t> out(static_cast<size_t>(dw * dh * C));
  std::vector<int32_t> line;
  for (int64_t y = 0; y < sh; ++y) {
    for (int32_t c = 0; c < C; ++c) {
      line.clear();
      for (int64_t x = 0; x < sw; ++x) line.push_back(working(x, y, c));
      for (int64_t x = 0; x < dw; ++x) wide[y][x * C + c] = Resample(line, dw, x);
    }
  }
  for (int64_t x = 0; x < dw; ++x) {
    for (int32_t c = 0; c < C; ++c) {
      line.clear();
      for (int64_t y = 0; y < sh; ++y) line.push_back(wide[y][x * C + c]);
      for (int64_t y = 0; y < dh; ++y) out[(y * dw + x) * C + c] = static_cast<uint8_t>(Resample(line, dh, y));
    }
  }
  for (int64_t y = 0; y < dh; ++y) {
    for (int64_t x = 0; x < dw; ++x) {
      const int64_t px = dr.left + x, py = dr.bottom + y;
      if (HasRuns(dst) && !InRuns(dst->maskRuns, py, px)) continue;
      uint8_t* o = &out[(y * dw + x) * C];
      const Side d = At(dst, px, py), s{w, o, 0, nullptr};
      const int32_t a = plane ? PlaneAt(dst, px, py) : -1;
      if (dk == w) {  // the working format's own kernel: a copy, or d + (s - d) a / 255
        for (int32_t c = 0; c < C; ++c)
          d.row[c] = static_cast<uint8_t>(a < 0 ? o[c] : d.row[c] + (o[c] - d.row[c]) * a / 255);
      } else if (a < 0) {
        Convert(d, s, 0);
      } else {
        BlendPixel(d, s, 0, a);
      }
    }
  }
}

}  // namespace reference
