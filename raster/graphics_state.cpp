/*
 * Builds and disposes the state that drawing calls share, and converts coordinates between image
 * and device space through it. SetScale turns each axis's fraction into a mapping kind and two
 * positive ratios; the mapping functions read only those and the origins, so a fraction written
 * straight into the fields moves nothing. Points go through MapAxis one axis at a time, rectangles
 * as two corner pixels put back in order afterwards. The state owns its holders and fill style,
 * which are released with it.
 */
#include "raster/graphics_state.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "raster/global_block.h"
#include "raster/pixmap.h"

namespace {

// Converting an out-of-range double to int32_t is undefined, so the limits are tested first; the
// negated comparison also catches NaN, which becomes 0.
int32_t ClampToInt32(double v) {
  if (!(v > INT32_MIN)) return v != v ? 0 : INT32_MIN;
  return v >= INT32_MAX ? INT32_MAX : static_cast<int32_t>(v);
}

int32_t ClampToInt32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The result is widened to 64 bits so that MapAxis can negate even INT32_MIN.
int64_t FloorScaled(double t, double ratio) { return static_cast<int64_t>(ClampToInt32(std::floor(t * ratio))); }

// The two directions differ only in which side of a mirrored axis the rounding falls on:
// kinds 4 and 5 exchange their formulas.
int32_t MapAxis(int32_t kind, double ratio, int32_t coordinate, int32_t fromOrigin, int32_t toOrigin, bool toDevice) {
  int64_t t = int64_t{coordinate} - fromOrigin;
  const double c = kMappingSampleOffset;
  const double d = static_cast<double>(t);  // exact: the difference of two 32-bit values
  int64_t mapped;
  switch (kind) {
    case ScaleIdentity: mapped = t; break;
    case ScaleMirror: mapped = -t; break;
    // Sampling at the centre brings an enlarged pixel back to itself: at ratio 2, image 3 maps to
    // floor(3.5 x 2) = 7, and device 7 at ratio 0.5 gives floor(7.5 x 0.5) = 3.
    case ScalePositive: mapped = FloorScaled(d + c, ratio); break;
    // Image 3 at ratio 2 goes to floor(-2.5 x 2) = -5, where kind 5 gives -floor(3.5 x 2) = -7;
    // each returns to 3 through its own inverse formula.
    case ScaleMirroredImageSide: mapped = toDevice ? FloorScaled(-d + c, ratio) : -FloorScaled(d + c, ratio); break;
    case ScaleMirroredDeviceSide: mapped = toDevice ? -FloorScaled(d + c, ratio) : FloorScaled(-d + c, ratio); break;
    case ScaleNegative: mapped = -FloorScaled(-d + c, ratio); break;
    // A degenerate axis puts every coordinate on the target origin.
    default: mapped = 0; break;
  }
  return ClampToInt32(mapped + toOrigin);
}

const GraphicsState& IdentityState() {
  // Built once, on first use; the pointers stay null, so a copy of this state shares no owned
  // object.
  static const GraphicsState identity = [] {
    GraphicsState s{};
    s.xNumerator = s.yNumerator = s.xDenominator = s.yDenominator = 1;
    s.xMappingKind = s.yMappingKind = ScaleIdentity;
    s.xForwardRatio = s.yForwardRatio = s.xInverseRatio = s.yInverseRatio = 1.0;
    return s;
  }();
  return identity;
}

const GraphicsState& StateOrIdentity(const GraphicsState* state) { return state ? *state : IdentityState(); }

// Stores value in a field of the state and returns the previous value; none without a state.
template <class Field>
int32_t ExchangeField(GraphicsState* state, Field GraphicsState::*field, int32_t value, int32_t none) {
  if (!state) return none;
  int32_t previous = state->*field;
  // The field may be narrower than value: an opacity of 300 is stored as 44.
  state->*field = static_cast<Field>(value);
  return previous;
}

uint32_t CappedPercent(uint32_t percent) { return std::min<uint32_t>(percent, 100); }

// Scales by magnitude, without origin or half-pixel offset: at 3/2, 5 gives 7 and -5 gives -8. The
// degenerate kind needs its own case because its ratio is left at 1.
int32_t ScaleLength(int32_t kind, double forwardRatio, int32_t length) {
  return kind == ScaleDegenerate ? 0 : ClampToInt32(std::floor(length * forwardRatio));
}

}  // namespace

// Null for too many stops, stops without colours or short memory. Parameters that do not belong to
// the kind are dropped and read as 0: kind 4 keeps valueP and both percentages but not valueQ or
// valueR.
FillStyle* NewFillStyle(uint32_t kind, int32_t parameter, uint32_t stopCount, const ColorValue* stopColors,
                        const int32_t* stopPositions, const ColorValue* colorA, const ColorValue* colorB,
                        int32_t valueQ, uint32_t percent1, uint32_t percent2, int32_t valueP, int32_t valueR,
                        int32_t valueT, int32_t valueS) {
  if (stopCount > kMaxFillStops || (stopCount > 0 && !stopColors)) return nullptr;
  auto* fill = static_cast<FillStyle*>(AllocGlobalBlock(sizeof(FillStyle)));
  if (!fill) return nullptr;
  // The block arrives uncleared, and the fields skipped below must read 0.
  std::memset(fill, 0, sizeof *fill);
  fill->kind = kind;
  fill->parameter = parameter;
  if (kind >= 3 && kind <= 5) fill->valueP = valueP;
  if (kind >= 4 && kind <= 6) {
    fill->percent1 = CappedPercent(percent1);
    fill->percent2 = CappedPercent(percent2);
  }
  if (kind == 3 || kind == 6) fill->valueQ = valueQ;
  fill->reserved1 = 50;
  fill->colorA = colorA ? *colorA : MakeColorValue(ColorRgb);
  fill->colorB = colorB ? *colorB : MakeColorValue(ColorRgb);
  if (kind == 7) fill->valueR = valueR;
  fill->valueS = valueS;
  fill->stopCount = stopCount;
  for (uint32_t i = 0; i < stopCount; ++i) {
    fill->stopColors[i] = stopColors[i];
    fill->stopPositions[i] = stopPositions ? stopPositions[i] : static_cast<int32_t>(i);
  }
  fill->valueT = valueT;
  return fill;
}

int32_t DisposeFillStyle(FillStyle* fill) {
  FreeGlobalBlock(fill);
  return 1;
}

// If the fill style cannot be allocated, the state is still returned, with fillStyle null. The
// transfer mode starts at 1, whereas GetTransferMode reports 0 for a null state.
GraphicsState* NewGraphicsState() {
  auto* state = static_cast<GraphicsState*>(AllocGlobalBlock(sizeof(GraphicsState)));
  if (!state) return nullptr;
  *state = IdentityState();
  state->colorA = MakeRgbColorValue(0, 0, 200);
  state->colorB = MakeRgbColorValue(255, 255, 0);
  state->reserved1 = 3;
  state->scalingMode = kScalingNearest;
  state->transferMode = 1;
  state->opacity = 255;
  const ColorValue green = MakeRgbColorValue(0, 255, 0);
  const int32_t position = 0;
  state->fillStyle = NewFillStyle(1, 1, 1, &green, &position, nullptr, nullptr, 0, 50, 50, 0, 0, 0, 0);
  return state;
}

int32_t DisposePlaneHolder(PlaneHolder* holder) {
  if (!holder) return 0;
  DisposeMaskPlane(holder->plane);
  FreeGlobalBlock(holder);
  return 1;
}

// The mask runs are released and detached first, so the pixmap no longer points to them when it is
// disposed. The result is 1 only when both disposals report 1.
int32_t DisposePixmapHolder(PixmapHolder* holder) {
  if (!holder) return 0;
  int32_t runsDone = DisposeMaskRuns(GetPixmapMaskRuns(holder->pixmap));
  SetPixmapMaskRuns(holder->pixmap, nullptr);
  int32_t pixmapDone = DisposePixmap(holder->pixmap);
  FreeGlobalBlock(holder);
  return runsDone == 1 && pixmapDone == 1;
}

// A new state has no holders, so the 0 they then report is not treated as a failure.
int32_t DisposeGraphicsState(GraphicsState* state) {
  if (!state) return 1;
  DisposePlaneHolder(state->planeHolder);
  DisposePixmapHolder(state->pixmapHolder);
  DisposeFillStyle(state->fillStyle);
  FreeGlobalBlock(state);
  return 1;
}

int32_t SetOpacity(GraphicsState* state, int32_t value) {
  return ExchangeField(state, &GraphicsState::opacity, value, 255);  // keeps the low byte
}
int32_t GetOpacity(const GraphicsState* state) { return state ? state->opacity : 255; }
int32_t SetTransferMode(GraphicsState* state, int32_t mode) {
  return ExchangeField(state, &GraphicsState::transferMode, mode, 0);
}
int32_t GetTransferMode(const GraphicsState* state) { return state ? state->transferMode : 0; }
int32_t SetBlendMode(GraphicsState* state, int32_t mode) {
  return ExchangeField(state, &GraphicsState::blendMode, mode, 0);
}
int32_t GetBlendMode(const GraphicsState* state) { return state ? state->blendMode : 0; }

int32_t ClassifyScaleAxis(int32_t numerator, int32_t denominator, double* forwardOut, double* inverseOut) {
  *forwardOut = *inverseOut = 1.0;
  if (numerator == 0 || denominator == 0) return ScaleDegenerate;
  if (numerator == denominator) return ScaleIdentity;
  if (int64_t{numerator} + denominator == 0) return ScaleMirror;
  *forwardOut = std::fabs(static_cast<double>(numerator) / denominator);
  *inverseOut = std::fabs(static_cast<double>(denominator) / numerator);
  if (numerator > 0) return denominator > 0 ? ScalePositive : ScaleMirroredImageSide;
  return denominator > 0 ? ScaleMirroredDeviceSide : ScaleNegative;
}

// The values are stored even when the result is 0, which reports a degenerate axis.
int32_t SetScale(GraphicsState* state, int32_t xNum, int32_t yNum, int32_t xDen, int32_t yDen) {
  if (!state) return 0;
  state->xNumerator = xNum;
  state->yNumerator = yNum;
  state->xDenominator = xDen;
  state->yDenominator = yDen;
  state->xMappingKind = ClassifyScaleAxis(xNum, xDen, &state->xForwardRatio, &state->xInverseRatio);
  state->yMappingKind = ClassifyScaleAxis(yNum, yDen, &state->yForwardRatio, &state->yInverseRatio);
  return state->xMappingKind != ScaleDegenerate && state->yMappingKind != ScaleDegenerate;
}

void GetScale(const GraphicsState* state, int32_t* xNumOut, int32_t* yNumOut, int32_t* xDenOut, int32_t* yDenOut) {
  if (!state) return;
  *xNumOut = state->xNumerator;
  *yNumOut = state->yNumerator;
  *xDenOut = state->xDenominator;
  *yDenOut = state->yDenominator;
}

// The old origin is written before point is read, so oldOut and point must be different objects. A
// null state or point leaves oldOut untouched.
void SetDeviceOrigin(IntPoint* oldOut, GraphicsState* state, const IntPoint* point) {
  if (!state || !point) return;
  if (oldOut) *oldOut = state->deviceOrigin;
  state->deviceOrigin = *point;
}

void SetImageOrigin(IntPoint* oldOut, GraphicsState* state, const IntPoint* point) {
  if (!state || !point) return;
  if (oldOut) *oldOut = state->imageOrigin;
  state->imageOrigin = *point;
}

void GetDeviceOrigin(IntPoint* out, const GraphicsState* state) {
  if (out && state) *out = state->deviceOrigin;
}

void GetImageOrigin(IntPoint* out, const GraphicsState* state) {
  if (out && state) *out = state->imageOrigin;
}

// The current point is kept in image coordinates, so a later change of scale or origin leaves it
// on the same pixel.
int32_t SetCurrentPointFromDevice(GraphicsState* state, const IntPoint* devicePoint) {
  if (!state || !devicePoint) return 0;
  MapDevicePointToImage(&state->currentPoint, state, devicePoint);
  return 1;
}

int32_t ReadPixelColorAtCurrentPoint(ColorValue* colorOut, const GraphicsState* state, const Pixmap* pixmap) {
  if (!colorOut) return 0;
  if (!state) {
    colorOut->model = ColorNone;
    return 0;
  }
  return ReadPixelColor(colorOut, pixmap, state->currentPoint.x, state->currentPoint.y);
}

int32_t CopyStateMapping(GraphicsState* dstState, const GraphicsState* srcState) {
  if (!dstState || !srcState) return 0;
  // Going through SetScale rebuilds the kinds and ratios along with the fractions.
  SetScale(dstState, srcState->xNumerator, srcState->yNumerator, srcState->xDenominator, srcState->yDenominator);
  dstState->deviceOrigin = srcState->deviceOrigin;
  dstState->imageOrigin = srcState->imageOrigin;
  return 1;
}

void MapImagePointToDevice(IntPoint* pointOut, const GraphicsState* state, const IntPoint* imagePoint) {
  const GraphicsState& s = StateOrIdentity(state);
  // Copied first, so pointOut may be imagePoint itself.
  const IntPoint p = *imagePoint;
  pointOut->x = MapAxis(s.xMappingKind, s.xForwardRatio, p.x, s.imageOrigin.x, s.deviceOrigin.x, true);
  pointOut->y = MapAxis(s.yMappingKind, s.yForwardRatio, p.y, s.imageOrigin.y, s.deviceOrigin.y, true);
}

void MapDevicePointToImage(IntPoint* pointOut, const GraphicsState* state, const IntPoint* devicePoint) {
  const GraphicsState& s = StateOrIdentity(state);
  const IntPoint p = *devicePoint;
  pointOut->x = MapAxis(s.xMappingKind, s.xInverseRatio, p.x, s.deviceOrigin.x, s.imageOrigin.x, false);
  pointOut->y = MapAxis(s.yMappingKind, s.yInverseRatio, p.y, s.deviceOrigin.y, s.imageOrigin.y, false);
}

// The far corner is the last pixel inside, hence the -1: 10 by 10 at (0, 0) under a scale of 2
// ends at (9, 9), which maps to (4, 4), giving left 0, top 4, right 4, bottom 0. Normalising also
// undoes the swap on a mirrored axis.
void MapDeviceRectToImage(IntRect* rectOut, const GraphicsState* state, int32_t x, int32_t y, int32_t width,
                          int32_t height) {
  const IntPoint corners[2] = {{x, y}, {ClampToInt32(int64_t{x} + width - 1), ClampToInt32(int64_t{y} + height - 1)}};
  IntPoint a, b;
  MapDevicePointToImage(&a, state, &corners[0]);
  MapDevicePointToImage(&b, state, &corners[1]);
  const IntRect mapped = {a.x, a.y, b.x, b.y};
  NormalizeIntRect(rectOut, &mapped);
}

// Mirroring can put either corner first, so the smaller value is the start and the size counts
// both ends: x values 9 and 3 give x 3 and width 7.
void MapImageRectToDevice(const GraphicsState* state, int32_t* xOut, int32_t* yOut, int32_t* widthOut,
                          int32_t* heightOut, const IntRect* rect) {
  const IntPoint corners[2] = {{rect->left, rect->bottom}, {rect->right, rect->top}};
  IntPoint a, b;
  MapImagePointToDevice(&a, state, &corners[0]);
  MapImagePointToDevice(&b, state, &corners[1]);
  *xOut = std::min(a.x, b.x);
  *yOut = std::min(a.y, b.y);
  *widthOut = ClampToInt32(std::abs(int64_t{b.x} - a.x) + 1);
  *heightOut = ClampToInt32(std::abs(int64_t{b.y} - a.y) + 1);
}

int32_t ScaleLengthToDeviceX(const GraphicsState* state, int32_t length) {
  const GraphicsState& s = StateOrIdentity(state);
  return ScaleLength(s.xMappingKind, s.xForwardRatio, length);
}

int32_t ScaleLengthToDeviceY(const GraphicsState* state, int32_t length) {
  const GraphicsState& s = StateOrIdentity(state);
  return ScaleLength(s.yMappingKind, s.yForwardRatio, length);
}
