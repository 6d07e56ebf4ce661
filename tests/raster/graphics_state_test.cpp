/*
 * Pins down the drawing state: its starting values, what its setters return, what is freed with
 * it, and how points, lengths and rectangles pass between image and device space. SetScale
 * classifies each axis from its numerator and denominator and stores a kind and two ratios, which
 * the mapping calls combine with the two origins. A mapping thus depends on the scale and origins
 * set before it. Rectangle helpers and fill styles are checked on their own at the end.
 */
#include "raster/graphics_state.h"

#include <gtest/gtest.h>

#include <cmath>

#include "raster/global_block.h"
#include "tests/raster/raster_test_support.h"
#include "platform/global_memory_testing.h"

namespace {

using GraphicsStateTest = RasterTest;

TEST_F(GraphicsStateTest, NewStateDefaults) {
  GraphicsState* s = NewGraphicsState();
  ASSERT_NE(s, nullptr);
  // Fixes the size of the struct, so a change of fields that alters it fails here.
  EXPECT_EQ(sizeof(GraphicsState), 152u);
  EXPECT_EQ(s->planeHolder, nullptr);
  EXPECT_EQ(s->pixmapHolder, nullptr);
  EXPECT_EQ(s->colorA.model, ColorRgb);
  EXPECT_EQ(s->colorA.rgb.b, 200);
  EXPECT_EQ(s->colorA.rgb.g, 0);
  EXPECT_EQ(s->colorA.rgb.r, 0);
  EXPECT_EQ(s->colorB.rgb.b, 0);
  EXPECT_EQ(s->colorB.rgb.g, 255);
  EXPECT_EQ(s->colorB.rgb.r, 255);
  EXPECT_EQ(s->reserved1, 3);
  EXPECT_EQ(s->scalingMode, kScalingNearest);
  EXPECT_EQ(s->blendMode, 0);
  EXPECT_EQ(s->transferMode, 1);
  EXPECT_EQ(s->reserved2, 0);
  EXPECT_EQ(s->opacity, 255);
  EXPECT_EQ(s->currentPoint.x, 0);
  EXPECT_EQ(s->xNumerator, 1);
  EXPECT_EQ(s->yDenominator, 1);
  EXPECT_EQ(s->xMappingKind, ScaleIdentity);
  EXPECT_EQ(s->yMappingKind, ScaleIdentity);
  EXPECT_EQ(s->xForwardRatio, 1.0);
  EXPECT_EQ(s->yInverseRatio, 1.0);
  EXPECT_EQ(s->deviceOrigin.x, 0);
  EXPECT_EQ(s->imageOrigin.y, 0);
  EXPECT_EQ(s->progressCallback, nullptr);
  EXPECT_EQ(s->userWord, 0u);

  const FillStyle* f = s->fillStyle;
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->kind, 1u);
  EXPECT_EQ(f->parameter, 1);
  EXPECT_EQ(f->stopCount, 1u);
  EXPECT_EQ(f->stopColors[0].model, ColorRgb);
  EXPECT_EQ(f->stopColors[0].rgb.g, 255);
  EXPECT_EQ(f->stopColors[0].rgb.b, 0);
  EXPECT_EQ(f->stopPositions[0], 0);
  EXPECT_EQ(f->percent1, 0u);  // kind 1 keeps no percentages
  EXPECT_EQ(f->reserved1, 50);
  EXPECT_EQ(f->colorA.model, ColorRgb);
  EXPECT_EQ(f->colorB.rgb.r, 0);
  EXPECT_EQ(DisposeGraphicsState(s), 1);
  EXPECT_EQ(DisposeGraphicsState(nullptr), 1);
}

TEST_F(GraphicsStateTest, CreationUnderShortMemory) {
  // With 0 the very first allocation fails, so no state comes back.
  SetMovableFailAfter(0);
  EXPECT_EQ(NewGraphicsState(), nullptr);
  SetMovableFailAfter(1);  // the state but not its fill style
  GraphicsState* s = NewGraphicsState();
  // Reset before the assertion, which could leave the test early with the limit still set.
  SetMovableFailAfter(-1);
  ASSERT_NE(s, nullptr);
  // A missing fill style does not fail creation, so users of a state must expect a null fillStyle.
  EXPECT_EQ(s->fillStyle, nullptr);
  EXPECT_EQ(DisposeGraphicsState(s), 1);
}

TEST_F(GraphicsStateTest, HoldersAreDisposedWithTheState) {
  GraphicsState* s = NewGraphicsState();
  // The state takes over the holder, the holder its plane or pixmap, and the pixmap its mask runs.
  // Nothing here is freed by hand: the one DisposeGraphicsState call covers the chain.
  s->planeHolder = static_cast<PlaneHolder*>(AllocGlobalBlock(sizeof(PlaneHolder)));
  s->planeHolder->plane = NewMaskPlane(4, 4);
  s->pixmapHolder = static_cast<PixmapHolder*>(AllocGlobalBlock(sizeof(PixmapHolder)));
  s->pixmapHolder->pixmap = NewPixmap(PixelGrey8, 4, 4, 0, 0);
  const uint8_t weights[4] = {1, 0, 1, 1};
  SetPixmapMaskRuns(s->pixmapHolder->pixmap, NewMaskRunsFromWeights(weights, 4, 4, 1));
  EXPECT_EQ(DisposeGraphicsState(s), 1);
  // Null gives 0 for the two holders but 1 for a fill style, as for a state.
  EXPECT_EQ(DisposePlaneHolder(nullptr), 0);
  EXPECT_EQ(DisposePixmapHolder(nullptr), 0);
  EXPECT_EQ(DisposeFillStyle(nullptr), 1);

  auto* empty = static_cast<PixmapHolder*>(AllocGlobalBlock(sizeof(PixmapHolder)));
  empty->pixmap = nullptr;
  EXPECT_EQ(DisposePixmapHolder(empty), 0);  // the pixmap's disposal did not return 1
}

TEST_F(GraphicsStateTest, Accessors) {
  GraphicsState* s = NewGraphicsState();
  // Setters return the value they replace. Opacity keeps the low byte only, so 0x1234 becomes
  // 0x34.
  EXPECT_EQ(SetOpacity(s, 0x1234), 255);
  EXPECT_EQ(GetOpacity(s), 0x34);
  EXPECT_EQ(SetOpacity(nullptr, 7), 255);
  EXPECT_EQ(GetOpacity(nullptr), 255);
  EXPECT_EQ(SetTransferMode(s, 4), 1);
  EXPECT_EQ(GetTransferMode(s), 4);
  // Null gives 0 here, not the 1 that a new state holds, whereas opacity answers null with its
  // default of 255.
  EXPECT_EQ(SetTransferMode(nullptr, 4), 0);
  EXPECT_EQ(GetTransferMode(nullptr), 0);
  EXPECT_EQ(SetBlendMode(s, 9), 0);
  EXPECT_EQ(SetBlendMode(s, 3), 9);
  EXPECT_EQ(GetBlendMode(s), 3);
  EXPECT_EQ(GetBlendMode(nullptr), 0);
  EXPECT_EQ(SetBlendMode(nullptr, 3), 0);

  IntPoint old = {99, 99};
  const IntPoint device = {5, -6}, image = {-7, 8};
  SetDeviceOrigin(&old, s, &device);
  EXPECT_EQ(old.x, 0);
  SetImageOrigin(nullptr, s, &image);
  // Had old been written, it would hold 5, the origin just set.
  SetDeviceOrigin(&old, s, nullptr);  // nothing without a point
  EXPECT_EQ(old.x, 0);
  IntPoint out = {};
  GetDeviceOrigin(&out, s);
  EXPECT_EQ(out.y, -6);
  GetImageOrigin(&out, s);
  EXPECT_EQ(out.x, -7);
  GetImageOrigin(&out, nullptr);
  EXPECT_EQ(out.x, -7);
  // The image origin becomes (5, -6) and old takes (-7, 8). The copy to t further down carries
  // this new origin.
  SetImageOrigin(&old, s, &device);
  EXPECT_EQ(old.x, -7);
  EXPECT_EQ(old.y, 8);

  int32_t a = 0, b = 0, c = 0, d = 0;
  EXPECT_EQ(SetScale(nullptr, 1, 1, 1, 1), 0);
  // The order is x numerator, y numerator, x denominator, y denominator: x is 2/4 and y is 3/5,
  // the 0.6 expected after the copy.
  EXPECT_EQ(SetScale(s, 2, 3, 4, 5), 1);
  GetScale(s, &a, &b, &c, &d);
  // Packs the four values into one number, so outputs in the wrong order show.
  EXPECT_EQ(a * 1000 + b * 100 + c * 10 + d, 2345);
  GetScale(nullptr, &a, &b, &c, &d);
  EXPECT_EQ(a, 2);

  GraphicsState* t = NewGraphicsState();
  EXPECT_EQ(CopyStateMapping(t, s), 1);
  EXPECT_EQ(t->xMappingKind, ScalePositive);
  EXPECT_EQ(t->yForwardRatio, 0.6);
  EXPECT_EQ(t->deviceOrigin.x, 5);
  EXPECT_EQ(t->imageOrigin.y, -6);
  EXPECT_EQ(CopyStateMapping(nullptr, s), 0);
  EXPECT_EQ(CopyStateMapping(t, nullptr), 0);
  DisposeGraphicsState(t);
  DisposeGraphicsState(s);
}

struct AxisCase {
  int32_t numerator, denominator, kind;
  double forward, inverse;
};

TEST_F(GraphicsStateTest, ScaleAxesAreClassifiedInOrder) {
  // Order settles the overlaps: a zero on either side wins, then equal values, then opposite ones,
  // and only then the signs. So -7/-7 is the identity, not ScaleNegative. Ratios come from
  // absolute values: 3/-6 gives 0.5 and 2. The absolute value of INT32_MIN does not fit in 32
  // bits, so the last row needs a wider type.
  const AxisCase cases[] = {
      {0, 5, ScaleDegenerate, 1, 1},
      {5, 0, ScaleDegenerate, 1, 1},
      {7, 7, ScaleIdentity, 1, 1},
      {-7, -7, ScaleIdentity, 1, 1},
      {1, -1, ScaleMirror, 1, 1},
      {-3, 3, ScaleMirror, 1, 1},
      {2, 1, ScalePositive, 2, 0.5},
      {3, -6, ScaleMirroredImageSide, 0.5, 2},
      {-4, 1, ScaleMirroredDeviceSide, 4, 0.25},
      {-1, -8, ScaleNegative, 0.125, 8},
      {INT32_MIN, INT32_MAX, ScaleMirroredDeviceSide, 2147483648.0 / 2147483647.0, 2147483647.0 / 2147483648.0},
  };
  for (const AxisCase& c : cases) {
    // Zero is no expected ratio, so one left unwritten is noticed even in the degenerate rows.
    double forward = 0, inverse = 0;
    EXPECT_EQ(ClassifyScaleAxis(c.numerator, c.denominator, &forward, &inverse), c.kind) << c.numerator;
    EXPECT_DOUBLE_EQ(forward, c.forward) << c.numerator;
    EXPECT_DOUBLE_EQ(inverse, c.inverse) << c.numerator;
  }
  GraphicsState* s = NewGraphicsState();
  EXPECT_EQ(SetScale(s, 2, 1, 1, 1), 1);
  EXPECT_EQ(s->xMappingKind, ScalePositive);
  EXPECT_EQ(s->xForwardRatio, 2.0);
  EXPECT_EQ(s->xInverseRatio, 0.5);
  EXPECT_EQ(s->yMappingKind, ScaleIdentity);
  // A zero on one axis is enough to make the call answer 0.
  EXPECT_EQ(SetScale(s, 0, 1, 1, 1), 0);
  EXPECT_EQ(SetScale(s, 1, 1, 1, 0), 0);
  DisposeGraphicsState(s);
}

// One axis mapped both ways, with the origins (image 0 / device 0 unless given).
struct MapCase {
  int32_t numerator, denominator;
  int32_t imageOrigin, deviceOrigin;
  int32_t image, device;       // image maps to device
  int32_t deviceIn, imageOut;  // device maps to image
};

TEST_F(GraphicsStateTest, PointsMapThroughEveryKind) {
  // C = 0.5: a pixel maps through its centre; floor rounds towards minus infinity.
  const MapCase cases[] = {
      {0, 1, 0, 0, 9, 0, 9, 0},          {1, 1, 3, 10, 5, 12, 12, 5},
      {1, -1, 0, 0, 5, -5, -5, 5},       {2, 1, 0, 0, 3, 7, 7, 3},  // floor(3.5 x 2); floor(7.5 x 0.5)
      {1, 2, 0, 0, -3, -2, -2, -3},   // floor(-2.5 x 0.5) = -2, not -1; floor(-1.5 x 2) = -3
      {3, -6, 0, 0, 5, -3, -3, 5},    // floor(-4.5 x 0.5); -floor(-2.5 x 2)
      {-4, 1, 0, 0, 2, -10, -10, 2},  // -floor(2.5 x 4); floor(10.5 x 0.25)
      {-1, -8, 0, 0, 17, 3, 3, 20},   // -floor(-16.5 / 8); -floor(-2.5 x 8)
      {2, 1, 10, 100, 13, 107, 107, 13},
  };
  for (const MapCase& c : cases) {
    GraphicsState* s = NewGraphicsState();
    // Both axes get the same numbers, so each row checks x and y alike.
    SetScale(s, c.numerator, c.numerator, c.denominator, c.denominator);
    const IntPoint imageOrigin = {c.imageOrigin, c.imageOrigin}, deviceOrigin = {c.deviceOrigin, c.deviceOrigin};
    SetImageOrigin(nullptr, s, &imageOrigin);
    SetDeviceOrigin(nullptr, s, &deviceOrigin);
    const IntPoint image = {c.image, c.image}, device = {c.deviceIn, c.deviceIn};
    IntPoint out;
    MapImagePointToDevice(&out, s, &image);
    EXPECT_EQ(out.x, c.device) << c.numerator << "/" << c.denominator;
    EXPECT_EQ(out.y, c.device) << c.numerator << "/" << c.denominator;
    MapDevicePointToImage(&out, s, &device);
    EXPECT_EQ(out.x, c.imageOut) << c.numerator << "/" << c.denominator;
    EXPECT_EQ(out.y, c.imageOut) << c.numerator << "/" << c.denominator;
    DisposeGraphicsState(s);
  }
}

TEST_F(GraphicsStateTest, MirroredYAxis) {
  GraphicsState* s = NewGraphicsState();
  SetScale(s, 1, 1, 1, -1);
  EXPECT_EQ(s->yMappingKind, ScaleMirror);
  EXPECT_EQ(s->yForwardRatio, 1.0);
  const IntPoint image = {2, 5};
  IntPoint device;
  MapImagePointToDevice(&device, s, &image);
  EXPECT_EQ(device.x, 2);
  // A mirror negates the pixel number itself; going through the centre would give floor(-5.5) =
  // -6.
  EXPECT_EQ(device.y, -5);
  DisposeGraphicsState(s);
}

TEST_F(GraphicsStateTest, HugeCoordinatesClampInsteadOfOverflowing) {
  GraphicsState* s = NewGraphicsState();
  SetScale(s, 1000, 1000, 1, 1);
  const IntPoint far = {INT32_MAX, INT32_MIN};
  IntPoint out;
  // A thousand times either limit does not fit an int32_t, so both ends must clamp.
  MapImagePointToDevice(&out, s, &far);
  EXPECT_EQ(out.x, INT32_MAX);
  EXPECT_EQ(out.y, INT32_MIN);
  SetScale(s, -1, -1, 1, 1);
  const IntPoint origin = {-10, -10};
  SetImageOrigin(nullptr, s, &origin);
  // Subtracting the origin gives INT32_MAX + 10, whose negative lies below INT32_MIN.
  MapImagePointToDevice(&out, s, &far);
  EXPECT_EQ(out.x, INT32_MIN);
  // The mirror does not touch lengths, since the stored ratio is 1 without a sign.
  EXPECT_EQ(ScaleLengthToDeviceX(s, INT32_MAX), INT32_MAX);
  DisposeGraphicsState(s);
}

TEST_F(GraphicsStateTest, NullStateMapsAsIdentity) {
  const IntPoint p = {-4, 9};
  IntPoint out;
  MapImagePointToDevice(&out, nullptr, &p);
  EXPECT_EQ(out.x, -4);
  MapDevicePointToImage(&out, nullptr, &p);
  EXPECT_EQ(out.y, 9);
  EXPECT_EQ(ScaleLengthToDeviceY(nullptr, 17), 17);
}

TEST_F(GraphicsStateTest, RectanglesMapBothWays) {
  GraphicsState* s = NewGraphicsState();
  // Edges are inclusive, so the width is 5 - 2 + 1 = 4 and the height 7 - 3 + 1 = 5. The device
  // form starts at the smallest x and y.
  const IntRect image = {2, 7, 5, 3};
  int32_t x, y, w, h;
  MapImageRectToDevice(s, &x, &y, &w, &h, &image);
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 3);
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 5);
  IntRect back;
  MapDeviceRectToImage(&back, s, x, y, w, h);
  ExpectRect(back, 2, 7, 5, 3);

  SetScale(s, 2, 1, 1, -1);  // x doubled, y mirrored
  // Both edge pixels map through their centres, so four pixels doubled span 11 - 5 + 1 = 7 and not
  // 8. The mirror turns rows 3 to 7 into -3 to -7, and y takes the smaller end.
  MapImageRectToDevice(s, &x, &y, &w, &h, &image);
  EXPECT_EQ(x, 5);  // floor(2.5 x 2)
  EXPECT_EQ(w, 7);  // up to floor(5.5 x 2) = 11
  EXPECT_EQ(y, -7);
  EXPECT_EQ(h, 5);
  // Columns 0 to 3 give floor(0.5 x 0.5) = 0 and floor(3.5 x 0.5) = 1.
  MapDeviceRectToImage(&back, s, 0, -7, 4, 5);
  ExpectRect(back, 0, 7, 1, 3);
  DisposeGraphicsState(s);
}

TEST_F(GraphicsStateTest, LengthsScaleByTheForwardRatio) {
  GraphicsState* s = NewGraphicsState();
  // x scales by 3/2 and y by 1/4, the sign dropped. Lengths get no half-pixel centre, only the
  // floor, which takes -7.5 to -8.
  SetScale(s, 3, -1, 2, 4);
  EXPECT_EQ(ScaleLengthToDeviceX(s, 5), 7);  // floor(7.5)
  EXPECT_EQ(ScaleLengthToDeviceY(s, 5), 1);  // floor(1.25)
  EXPECT_EQ(ScaleLengthToDeviceX(s, -5), -8);
  SetScale(s, 0, 1, 1, 1);
  // The zero scale is stored although SetScale answers 0, and it makes lengths 0 rather than using
  // the ratio of 1 reported for a degenerate axis.
  EXPECT_EQ(ScaleLengthToDeviceX(s, 5), 0);
  DisposeGraphicsState(s);
}

TEST_F(GraphicsStateTest, CurrentPointAndItsPixel) {
  GraphicsState* s = NewGraphicsState();
  SetScale(s, 2, 2, 1, 1);
  const IntPoint device = {5, 3};
  EXPECT_EQ(SetCurrentPointFromDevice(s, &device), 1);
  EXPECT_EQ(s->currentPoint.x, 2);  // floor(5.5 x 0.5)
  EXPECT_EQ(s->currentPoint.y, 1);
  EXPECT_EQ(SetCurrentPointFromDevice(nullptr, &device), 0);
  EXPECT_EQ(SetCurrentPointFromDevice(s, nullptr), 0);

  Pixmap* grey = NewPixmap(PixelGrey8, 4, 4, 0, 0);
  *GetPixelAddress(grey, 2, 1) = 77;
  ColorValue c;
  // The current point is kept in image space, so it names pixel (2, 1), the one set to 77.
  EXPECT_EQ(ReadPixelColorAtCurrentPoint(&c, s, grey), 1);
  EXPECT_EQ(c.rgb.g, 77);
  // Set first, so that the failing call is seen to overwrite it with ColorNone.
  c.model = ColorRgb;
  EXPECT_EQ(ReadPixelColorAtCurrentPoint(&c, nullptr, grey), 0);
  EXPECT_EQ(c.model, ColorNone);
  EXPECT_EQ(ReadPixelColorAtCurrentPoint(nullptr, s, grey), 0);
  DisposePixmap(grey);
  DisposeGraphicsState(s);
}

TEST_F(GraphicsStateTest, RectangleHelpers) {
  IntRect r;
  SetIntRect(&r, 0, 9, 9, 0);
  const IntRect b = {5, 20, 20, 5}, far = {10, 20, 20, 10}, empty = {3, 2, 1, 4};
  IntRect out;
  // The overlap takes the larger left and bottom and the smaller right and top.
  EXPECT_EQ(IntersectIntRects(&out, &r, &b), 1);
  ExpectRect(out, 5, 9, 9, 5);
  EXPECT_EQ(IntersectIntRects(&out, &r, &far), 0);
  ExpectRect(out, 10, 9, 9, 10);  // the empty intersection is written as it is
  // An empty operand gives a fixed result, not the 3, 2, 1, 4 that comparing the edges would
  // leave.
  EXPECT_EQ(IntersectIntRects(&out, &empty, &r), 0);
  ExpectRect(out, 0, -1, -1, 0);
  EXPECT_EQ(IntersectIntRects(nullptr, &r, &b), 1);
  EXPECT_EQ(IsEmptyIntRect(&empty), 1);
  EXPECT_EQ(IsEmptyIntRect(&kEmptyIntRect), 1);
  EXPECT_EQ(IsEmptyIntRect(&r), 0);
  // Inclusive edges that are equal still hold one pixel.
  const IntRect point = {4, 4, 4, 4};
  EXPECT_EQ(IsEmptyIntRect(&point), 0);

  // Top 2 under bottom 4 is stored as given and survives the offset; NormalizeIntRect then swaps
  // the two, working in place.
  AssignIntRect(&r, 1, 2, 3, 4);
  EXPECT_EQ(OffsetIntRect(&r, 10, -20), 1);
  ExpectRect(r, 11, -18, 13, -16);
  NormalizeIntRect(&r, &r);
  ExpectRect(r, 11, -16, 13, -18);
}

TEST_F(GraphicsStateTest, FillStyles) {
  ColorValue stops[3] = {MakeRgbColorValue(1, 2, 3), MakeRgbColorValue(4, 5, 6), MakeRgbColorValue(7, 8, 9)};
  const int32_t positions[3] = {10, 20, 30};
  const ColorValue a = MakeRgbColorValue(9, 9, 9);
  // The kind decides which trailing numbers are kept: kind 4 drops 22 and 44. The percentage 150
  // is cut to 100.
  FillStyle* f = NewFillStyle(4, 11, 3, stops, positions, &a, nullptr, 22, 150, 40, 33, 44, 55, 66);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->valueP, 33);
  EXPECT_EQ(f->percent1, 100u);
  EXPECT_EQ(f->percent2, 40u);
  EXPECT_EQ(f->valueQ, 0);  // kinds 3 and 6 only
  EXPECT_EQ(f->valueR, 0);
  // The last argument lands in valueS and the one before it in valueT.
  EXPECT_EQ(f->valueS, 66);
  EXPECT_EQ(f->valueT, 55);
  EXPECT_EQ(f->colorA.rgb.r, 9);
  EXPECT_EQ(f->colorB.model, ColorRgb);
  EXPECT_EQ(f->stopPositions[2], 30);
  EXPECT_EQ(f->stopColors[1].rgb.g, 5);
  EXPECT_EQ(f->stopColors[3].model, 0);
  DisposeFillStyle(f);

  f = NewFillStyle(7, 0, 3, stops, nullptr, nullptr, nullptr, 22, 150, 40, 33, 44, 55, 66);
  // Without positions each stop gets its index. Kind 7 keeps 44 but drops 33 and the percentages.
  EXPECT_EQ(f->stopPositions[2], 2);
  EXPECT_EQ(f->valueR, 44);
  EXPECT_EQ(f->valueP, 0);
  EXPECT_EQ(f->percent1, 0u);
  DisposeFillStyle(f);
  // Null colours are accepted with a count of 0, but refused below with a count of 2.
  f = NewFillStyle(6, 0, 0, nullptr, nullptr, nullptr, nullptr, 22, 7, 8, 33, 44, 55, 66);
  EXPECT_EQ(f->valueQ, 22);
  EXPECT_EQ(f->percent1, 7u);
  DisposeFillStyle(f);

  // One more than the limit of 256 stops; the same array serves the accepted call, which passes
  // 256.
  std::vector<ColorValue> many(257, MakeColorValue(ColorRgb));
  EXPECT_EQ(NewFillStyle(1, 0, 257, many.data(), nullptr, nullptr, nullptr, 0, 0, 0, 0, 0, 0, 0), nullptr);
  EXPECT_EQ(NewFillStyle(1, 0, 2, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 0, 0, 0, 0), nullptr);
  f = NewFillStyle(1, 0, 256, many.data(), nullptr, nullptr, nullptr, 0, 0, 0, 0, 0, 0, 0);
  EXPECT_NE(f, nullptr);
  DisposeFillStyle(f);
}

}  // namespace
