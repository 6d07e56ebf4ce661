/*
 * Clips a requested copy to both pixmaps and sends it to the blit or flip routine that carries out
 * the operation. CopyBits is the entry point: it settles the source, checks both pixmap layouts,
 * gets a pair of clipped rectangles from ClipCopyRects and then switches on the operation.
 * Clipping must come before the switch, because the routines called there get rectangles and no
 * longer the requested position and size. The mask flags passed along say which runs and planes
 * take part, and CopyBitsAuto derives them from the masks that the pixmaps carry. Failure at any
 * step gives 0.
 */
#include "raster/copy_bits.h"

#include <algorithm>
#include <cmath>

#include "raster/flips.h"
#include "raster/pixmap.h"
#include "raster/raster_ops.h"
#include "raster/transfer_families.h"

namespace {

// Rectangles in 64 bits while they are clipped, so that no edge arithmetic wraps.
struct Edges {
  // All four edges are inclusive, so a width is right - left + 1 and one pixel has left == right.
  // MakeEdges fills them by position, so their order matters.
  int64_t left, bottom, right, top;
};

Edges MakeEdges(int32_t x, int32_t y, int64_t width, int64_t height) { return {x, y, x + width - 1, y + height - 1}; }

// False when nothing is left. A pixmap of width 0 ends up there too, since its right limit is -1.
bool Intersect(Edges* out, const Edges& a, const Pixmap* pixmap) {
  out->left = std::max<int64_t>(a.left, 0);
  out->bottom = std::max<int64_t>(a.bottom, 0);
  out->right = std::min<int64_t>(a.right, int64_t{pixmap->width} - 1);
  out->top = std::min<int64_t>(a.top, int64_t{pixmap->height} - 1);
  return out->left <= out->right && out->bottom <= out->top;
}

// IntRect takes top before bottom, unlike Edges. The narrowing loses nothing because the callers
// pass edges that already lie inside a pixmap.
IntRect ToIntRect(const Edges& e) {
  return {static_cast<int32_t>(e.left), static_cast<int32_t>(e.top), static_cast<int32_t>(e.right),
          static_cast<int32_t>(e.bottom)};
}

// A run mask whose row pointer is null counts as no mask.
bool HasRunRows(const Pixmap* pixmap) { return pixmap->maskRuns && pixmap->maskRuns->rows; }

}  // namespace

// Cuts one rectangle, moves the other's origin by the same amount, then does the reverse. The
// output rectangles are written only on success.
int32_t ClipEqualRects(const Pixmap* dst, int32_t dstX, int32_t dstY, IntRect* dstRectOut, const Pixmap* src,
                       int32_t srcX, int32_t srcY, int32_t width, int32_t height, IntRect* srcRectOut) {
  if (!dst || !src || width <= 0 || height <= 0) return 0;
  Edges d = MakeEdges(dstX, dstY, width, height), s = MakeEdges(srcX, srcY, width, height), clipped;
  if (!Intersect(&clipped, d, dst)) return 0;
  // Only the origin follows the cut. The source's right and top edges may now reach too far, which
  // the common width and height below correct.
  s.left += clipped.left - d.left;
  s.bottom += clipped.bottom - d.bottom;
  d = clipped;
  if (!Intersect(&clipped, s, src)) return 0;
  d.left += clipped.left - s.left;
  d.bottom += clipped.bottom - s.bottom;
  s = clipped;
  // The smaller extent wins. With dstX -3, srcX 0, width 10 and a source 8 wide, the destination
  // is 0..6 and the source 3..7, so w = min(6, 4) + 1 = 5 and the result is 0..4 from 3..7.
  int64_t w = std::min(d.right - d.left, s.right - s.left) + 1;
  int64_t h = std::min(d.top - d.bottom, s.top - s.bottom) + 1;
  if (w <= 0 || h <= 0) return 0;
  d.right = d.left + w - 1;
  s.right = s.left + w - 1;
  d.top = d.bottom + h - 1;
  s.top = s.bottom + h - 1;
  *dstRectOut = ToIntRect(d);
  *srcRectOut = ToIntRect(s);
  return 1;
}

// Works like the equal-size clip, but a cut on one side is converted by the scale before it is
// applied to the other. The ratios come from the requested sizes and stay fixed through both cuts.
int32_t ClipScaledRects(const Pixmap* dst, int32_t dstX, int32_t dstY, int32_t dstWidth, int32_t dstHeight,
                        IntRect* dstRectOut, const Pixmap* src, int32_t srcX, int32_t srcY, int32_t srcWidth,
                        int32_t srcHeight, IntRect* srcRectOut) {
  if (!dst || !src || dstWidth <= 0 || dstHeight <= 0 || srcWidth <= 0 || srcHeight <= 0) return 0;
  // Source pixels per destination pixel.
  const double rx = static_cast<double>(srcWidth) / dstWidth, ry = static_cast<double>(srcHeight) / dstHeight;
  Edges d = MakeEdges(dstX, dstY, dstWidth, dstHeight), s = MakeEdges(srcX, srcY, srcWidth, srcHeight), clipped;
  int64_t wd = dstWidth, hd = dstHeight, ws = srcWidth, hs = srcHeight;
  // The partner's move for a cut of m pixels, truncated; kept far from any 64-bit limit.
  auto partner = [](int64_t m, double ratio, bool divide) {
    // The ratio is source per destination, so a destination cut is multiplied and a source cut
    // divided. At 25 source to 10 destination pixels, 3 destination pixels cost trunc(7.5) = 7
    // source pixels, and 5 source pixels cost 2 destination pixels.
    double k = divide ? static_cast<double>(m) / ratio : static_cast<double>(m) * ratio;
    return static_cast<int64_t>(std::trunc(std::min(k, 1e15)));
  };
  // The moves of one side's edges, in the order left, bottom, right, top.
  auto cut = [&](Edges& side, const Edges& in, Edges& other, int64_t& sideW, int64_t& sideH, int64_t& otherW,
                 int64_t& otherH, bool divide) {
    // Measured before any edge moves. None is negative, since in is the intersection of side with
    // its pixmap; 0 means that edge was not cut.
    int64_t m[4] = {in.left - side.left, in.bottom - side.bottom, side.right - in.right, side.top - in.top};
    for (int32_t e = 0; e < 4; ++e) {
      if (m[e] <= 0) continue;
      bool horizontal = e == 0 || e == 2;
      int64_t k = partner(m[e], horizontal ? rx : ry, divide);
      switch (e) {
        case 0: other.left += k; break;
        case 1: other.bottom += k; break;
        case 2: other.right -= k; break;
        case 3: other.top -= k; break;
      }
      (horizontal ? sideW : sideH) -= m[e];
      (horizontal ? otherW : otherH) -= k;
    }
    side = in;
  };
  if (!Intersect(&clipped, d, dst)) return 0;
  cut(d, clipped, s, wd, hd, ws, hs, false);
  // The source is tested after the destination's cut has moved it, so this finds only what still
  // lies outside.
  if (!Intersect(&clipped, s, src)) return 0;
  cut(s, clipped, d, ws, hs, wd, hd, true);
  // Truncation can leave the counts out of step, so the second cut may use up the destination.
  // With 30 pixels from 10 and 14 cut at each end, 2 remain on both sides (each end costs the
  // source 4); losing one more source pixel takes 3 from the destination, giving -1.
  if (wd <= 0 || hd <= 0 || ws <= 0 || hs <= 0) return 0;
  d.right = d.left + wd - 1;
  d.top = d.bottom + hd - 1;
  s.right = s.left + ws - 1;
  s.top = s.bottom + hs - 1;
  // The counts follow the edges exactly, so the rectangles stay inside their pixmaps.
  if (d.left < 0 || d.bottom < 0 || d.right >= dst->width || d.top >= dst->height || s.left < 0 || s.bottom < 0 ||
      s.right >= src->width || s.top >= src->height) {
    return 0;
  }
  *dstRectOut = ToIntRect(d);
  *srcRectOut = ToIntRect(s);
  return 1;
}

int32_t ClipCopyRects(const Pixmap* dst, int32_t dstX, int32_t dstY, int32_t dstWidth, int32_t dstHeight,
                      IntRect* dstRectOut, const Pixmap* src, int32_t srcX, int32_t srcY, int32_t srcWidth,
                      int32_t srcHeight, IntRect* srcRectOut) {
  // Decided on the requested sizes, so an unscaled copy avoids the rounding of the ratio
  // arithmetic.
  if (dstWidth == srcWidth && dstHeight == srcHeight) {
    return ClipEqualRects(dst, dstX, dstY, dstRectOut, src, srcX, srcY, dstWidth, dstHeight, srcRectOut);
  }
  return ClipScaledRects(dst, dstX, dstY, dstWidth, dstHeight, dstRectOut, src, srcX, srcY, srcWidth, srcHeight,
                         srcRectOut);
}

// Takes rectangles that are already clipped and does not check them itself.
int32_t CopyBitsAuto(const GraphicsState* state, Pixmap* dst, const IntRect* dstRect, const Pixmap* src,
                     const IntRect* srcRect) {
  if (!dst || !src) return 0;
  int32_t flags = (HasRunRows(dst) ? kSpanDstRuns : 0) | (HasRunRows(src) ? kSpanSrcRuns : 0) |
                  (dst->maskPlane ? kSpanDstPlane : 0) | (src->maskPlane ? kSpanSrcPlane : 0);
  // The order sets the precedence: source plane, source runs, destination plane, plain transfer.
  // The flags still name every mask found, so a source with both plane and runs goes to
  // BlitSourcePlane with both flags set.
  if (src->maskPlane) return BlitSourcePlane(state, dst, dstRect, src, srcRect, flags);
  if (HasRunRows(src)) return BlitSourceRuns(state, dst, dstRect, src, srcRect, flags);
  if (dst->maskPlane) return BlitDestinationPlane(state, dst, dstRect, src, srcRect, flags);
  return BlitTransfer(state, dst, dstRect, src, srcRect, flags);
}

int32_t CopyBits(const GraphicsState* state, Pixmap* dst, int32_t dstX, int32_t dstY, int32_t dstWidth,
                 int32_t dstHeight, const Pixmap* src, int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight,
                 int32_t op) {
  if (op < CopyBitsCopy || op > CopyBitsInvertSource || !dst) return 0;
  const bool inPlace = op == CopyBitsInvertDestination || op == CopyBitsFlipVertical || op == CopyBitsFlipHorizontal;
  // These operations work on the destination alone, so src may be null and is replaced before the
  // null check below. Equal positions and sizes make both rectangles clip identically.
  if (inPlace) {
    src = dst;
    srcX = dstX;
    srcY = dstY;
    srcWidth = dstWidth;
    srcHeight = dstHeight;
  }
  if (!src || !PixmapLayoutIsSound(dst) || !PixmapLayoutIsSound(src)) return 0;
  IntRect dstRect, srcRect;
  if (!ClipCopyRects(dst, dstX, dstY, dstWidth, dstHeight, &dstRect, src, srcX, srcY, srcWidth, srcHeight, &srcRect)) {
    return 0;
  }
  // Destination runs take part whenever they exist. Other masks join only where the operation adds
  // their flag, so CopyBitsCopy passes no plane flag even if dst has a plane.
  const int32_t d = HasRunRows(dst) ? kSpanDstRuns : 0;
  switch (op) {
    case CopyBitsCopy: return BlitTransfer(state, dst, &dstRect, src, &srcRect, d);
    case CopyBitsAnd: return BlitAnd(state, dst, &dstRect, src, &srcRect, d);
    case CopyBitsOr: return BlitOr(state, dst, &dstRect, src, &srcRect, d);
    case CopyBitsXor: return BlitXor(state, dst, &dstRect, src, &srcRect, d);
    case CopyBitsAndNot: return BlitAndNot(state, dst, &dstRect, src, &srcRect, d);
    case CopyBitsInvertDestination:
    // Both inversions share one call, because the source was already switched to dst for
    // CopyBitsInvertDestination.
    case CopyBitsInvertSource: return BlitInvert(state, dst, &dstRect, src, &srcRect, d);
    case CopyBitsDestinationPlane: return BlitDestinationPlane(state, dst, &dstRect, src, &srcRect, d | kSpanDstPlane);
    case CopyBitsSourceRuns: return BlitSourceRuns(state, dst, &dstRect, src, &srcRect, d | kSpanSrcRuns);
    case CopyBitsSourceRunsDestinationPlane:
      return BlitSourceRuns(state, dst, &dstRect, src, &srcRect, d | kSpanSrcRuns | kSpanDstPlane);
    case CopyBitsSourcePlane: return BlitSourcePlane(state, dst, &dstRect, src, &srcRect, d | kSpanSrcPlane);
    case CopyBitsSourcePlaneRuns:
      return BlitSourcePlane(state, dst, &dstRect, src, &srcRect, d | kSpanSrcRuns | kSpanSrcPlane);
    case CopyBitsSourcePlaneDestinationPlane:
      return BlitSourcePlane(state, dst, &dstRect, src, &srcRect, d | kSpanSrcPlane | kSpanDstPlane);
    case CopyBitsSourcePlaneRunsBothPlanes:
      return BlitSourcePlane(state, dst, &dstRect, src, &srcRect, d | kSpanSrcRuns | kSpanSrcPlane | kSpanDstPlane);
    case CopyBitsAutomatic: return CopyBitsAuto(state, dst, &dstRect, src, &srcRect);
    case CopyBitsFlipVertical: return FlipVertical(state, dst, &dstRect);
    case CopyBitsFlipHorizontal: return FlipHorizontal(state, dst, &dstRect);
  }
  return 0;
}
