// The flow smear's stages: grain, noise, flow field, kernel and the line integral over
// the ring of rows that a run keeps in its SmearRun. PrepareSmear, SmearBand and
// ReleaseSmear (the band entry points) are declared in filter/effects/effects.h.
#pragma once

#include <cstdint>

#include "filter/effects/fixed_point.h"
#include "filter/effects/work_field.h"
#include "filter/exchange/host_record.h"

constexpr int32_t kSmearBandRows = 10;
// The longest stroke the band code takes, whose sums' bounds are shown for every length up
// to it; the smear length's slider and the settings' clamp end here too.
constexpr int32_t kMaxSmearLength = 30;
constexpr int32_t kNoisePermutationSize = 4096;
constexpr int32_t kNoiseGradientCount = 264;

// What one flow-smear run owns from start to its last band: the ring of delivered rows
// (with grain), their noise heights and flow vectors, the noise tables drawn at start, how
// many filter rows have reached the ring, and the generator its tables and grain draw from.
struct SmearRun {
  WorkField* image;
  WorkField* noise;
  WorkField* flow;
  int32_t* permutation;  // kNoisePermutationSize entries, an allocated block
  Fixed gradients[kNoiseGradientCount];
  int32_t rowsLoaded;
  RandomGenerator random;
};

// The settings one band runs with, as the dialog stores them.
struct SmearBandSettings {
  int32_t grain;  // percent
  int32_t angle;  // degrees
  int32_t scale;
  int32_t length;
  int32_t oneSided;
};

// Rows of the ring for a stroke length over a filter height.
int32_t SmearRingRows(int32_t length, int32_t height);
// The band schedule: the first output band and its input rows, then each next one; the
// input of a next band holds only rows not delivered before. NextSmearBand returns false
// (and leaves the rectangles alone) when the output has reached the filter's bottom.
void FirstSmearBand(const HostRect& filterRect, int32_t length, HostRect& input, HostRect& output);
bool NextSmearBand(const HostRect& filterRect, int32_t length, HostRect& input, HostRect& output);

// Permutation (an allocated block) and gradients, drawn from the run's generator. Returns
// 0, or -1 without memory, as the work fields do.
int NewNoiseTables(SmearRun& run);
void DisposeNoiseTables(SmearRun& run);

// Lattice step per pixel in 16.16: cells / size rounded to nearest.
Fixed NoiseStep(int32_t cells, int32_t size);

// Multiplies every pixel of rows of width pixels by one random factor in 1 +- amount.
// One draw per pixel even when amount is 0.
void AddGrain(RandomGenerator& random, uint8_t* data, int32_t rowSkip, int32_t width, int32_t rows, int32_t planes,
              Fixed amount);

// Copies the delivered rows (inputRect) into the ring with grain, gives them noise and
// (re)computes the flow of these rows and the two above. The input is only read.
void LoadBandRows(SmearRun& run, const uint8_t* input, int32_t inputStride, const HostRect& inputRect,
                  const HostRect& filterRect, int32_t scale, Fixed angle, Fixed grainAmount);

// The run's noise heights over rect (field coordinates, half-open) with cellsX x cellsY
// lattice cells.
void FillNoiseField(SmearRun& run, int32_t cellsX, int32_t cellsY, const HostRect& rect);
// Periodic gradient noise of the run's tables at a 16.16 point; periods of at least 1.
Fixed GradientNoise(const SmearRun& run, FixedVector point, int32_t periodX, int32_t periodY);
// (0, 1.0) when both components are below 32 units or their squares vanish in 16.16, else v
// times FixRecip (VectorLength2 (v)).
void NormalizeFlowVector(FixedVector& v);
// Unit flow vectors of rect's rows: the noise gradient, normalised and rotated by angle.
void ComputeFlowField(const WorkField* noise, WorkField* flow, Fixed angle, const HostRect& rect);

// 2 length + 1 gaussian weights normalised over both sides, or over the centre and one
// side; null without memory. Release with FreeWorkBlock.
Fixed* NewSmearKernel(int32_t length, int32_t oneSided);

// The line integral of the output band (field coordinates, half-open) over the run's ring
// into output, rows outputStride bytes apart. Result 0, 1 (stopped, or a length outside
// 0 .. kMaxSmearLength) or -108 (no memory for the kernel).
int16_t SmearRows(HostFilterRecord* record, const SmearRun& run, uint8_t* output, int32_t outputStride,
                  const HostRect& band, int32_t length, int32_t oneSided);
