// The graphics state: what a drawing or copy needs besides its pixmaps (scale and origins
// between device and image coordinates, blend and transfer modes, opacity, scaling mode,
// fill style, current point and the progress callback).
#pragma once

#include <cstddef>
#include <cstdint>

#include "color/color_value.h"
#include "raster/int_rect.h"

struct MaskPlane;
struct Pixmap;

// Reports done rows of total; 0 asks the running operation to stop.
typedef int32_t (*ProgressCallback)(int32_t done, int32_t total, uint32_t userWord);

struct PlaneHolder {
  MaskPlane* plane;  // owned
};

struct PixmapHolder {
  Pixmap* pixmap;  // owned, with its MaskRuns
};

constexpr uint32_t kMaxFillStops = 256;

struct FillStyle {
  uint32_t kind;
  int32_t parameter;
  int32_t valueP;     // kinds 3, 4, 5
  uint32_t percent1;  // kinds 4, 5, 6, at most 100
  uint32_t percent2;
  int32_t valueQ;     // kinds 3, 6
  int32_t reserved1;  // 50 at creation
  ColorValue colorA;
  ColorValue colorB;
  int32_t valueR;  // kind 7
  int32_t valueS;
  uint32_t stopCount;
  ColorValue stopColors[kMaxFillStops];
  int32_t stopPositions[kMaxFillStops];
  int32_t reserved2;  // 0 at creation
  int32_t valueT;
};

// Scaling mode 1: nearest neighbour; any other value smooths scaled copies.
constexpr int32_t kScalingNearest = 1;

struct GraphicsState {
  PlaneHolder* planeHolder;
  PixmapHolder* pixmapHolder;
  ColorValue colorA;
  ColorValue colorB;
  int32_t reserved1;  // 3 at creation
  int32_t scalingMode;
  int32_t blendMode;
  int32_t transferMode;
  int32_t reserved2;  // 0 at creation
  uint8_t opacity;
  FillStyle* fillStyle;
  IntPoint currentPoint;
  int32_t xNumerator, yNumerator, xDenominator, yDenominator;
  int32_t xMappingKind, yMappingKind;
  alignas(8) double xForwardRatio;  // 8-aligned in both trees, as the module's own build lays it out
  double yForwardRatio, xInverseRatio, yInverseRatio;
  IntPoint deviceOrigin;
  IntPoint imageOrigin;
  ProgressCallback progressCallback;
  uint32_t userWord;
};
static_assert(sizeof(GraphicsState) == 152);
static_assert(offsetof(GraphicsState, opacity) == 52 && offsetof(GraphicsState, xNumerator) == 68);
static_assert(offsetof(GraphicsState, xForwardRatio) == 96 && offsetof(GraphicsState, deviceOrigin) == 128);
static_assert(offsetof(GraphicsState, progressCallback) == 144 && offsetof(GraphicsState, userWord) == 148);

// Mapping kinds of one axis.
enum ScaleAxisKind : int32_t {
  ScaleDegenerate = 0,
  ScaleIdentity = 1,
  ScaleMirror = 2,
  ScalePositive = 3,            // numerator > 0, denominator > 0
  ScaleMirroredImageSide = 4,   // numerator > 0, denominator < 0
  ScaleMirroredDeviceSide = 5,  // numerator < 0, denominator > 0
  ScaleNegative = 6,            // both < 0
};

// The offset within a source unit at which a mapped position is sampled: pixel centres.
constexpr double kMappingSampleOffset = 0.5;

GraphicsState* NewGraphicsState();
int32_t DisposeGraphicsState(GraphicsState* state);
int32_t DisposePlaneHolder(PlaneHolder* holder);
int32_t DisposePixmapHolder(PixmapHolder* holder);
int32_t DisposeFillStyle(FillStyle* fill);

int32_t SetOpacity(GraphicsState* state, int32_t value);
int32_t GetOpacity(const GraphicsState* state);
int32_t SetTransferMode(GraphicsState* state, int32_t mode);
int32_t GetTransferMode(const GraphicsState* state);
int32_t SetBlendMode(GraphicsState* state, int32_t mode);
int32_t GetBlendMode(const GraphicsState* state);
int32_t SetScale(GraphicsState* state, int32_t xNum, int32_t yNum, int32_t xDen, int32_t yDen);
void GetScale(const GraphicsState* state, int32_t* xNumOut, int32_t* yNumOut, int32_t* xDenOut, int32_t* yDenOut);
void SetDeviceOrigin(IntPoint* oldOut, GraphicsState* state, const IntPoint* point);
void SetImageOrigin(IntPoint* oldOut, GraphicsState* state, const IntPoint* point);
void GetDeviceOrigin(IntPoint* out, const GraphicsState* state);
void GetImageOrigin(IntPoint* out, const GraphicsState* state);
int32_t SetCurrentPointFromDevice(GraphicsState* state, const IntPoint* devicePoint);
int32_t ReadPixelColorAtCurrentPoint(ColorValue* colorOut, const GraphicsState* state, const Pixmap* pixmap);
int32_t CopyStateMapping(GraphicsState* dstState, const GraphicsState* srcState);

FillStyle* NewFillStyle(uint32_t kind, int32_t parameter, uint32_t stopCount, const ColorValue* stopColors,
                        const int32_t* stopPositions, const ColorValue* colorA, const ColorValue* colorB,
                        int32_t valueQ, uint32_t percent1, uint32_t percent2, int32_t valueP, int32_t valueR,
                        int32_t valueT, int32_t valueS);

int32_t ClassifyScaleAxis(int32_t numerator, int32_t denominator, double* forwardOut, double* inverseOut);
// A null state maps as the identity.
void MapImagePointToDevice(IntPoint* pointOut, const GraphicsState* state, const IntPoint* imagePoint);
void MapDevicePointToImage(IntPoint* pointOut, const GraphicsState* state, const IntPoint* devicePoint);
void MapDeviceRectToImage(IntRect* rectOut, const GraphicsState* state, int32_t x, int32_t y, int32_t width,
                          int32_t height);
void MapImageRectToDevice(const GraphicsState* state, int32_t* xOut, int32_t* yOut, int32_t* widthOut,
                          int32_t* heightOut, const IntRect* rect);
int32_t ScaleLengthToDeviceX(const GraphicsState* state, int32_t length);
int32_t ScaleLengthToDeviceY(const GraphicsState* state, int32_t length);
