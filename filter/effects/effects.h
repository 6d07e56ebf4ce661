// The stages of the three effects that the selector protocol drives. Each stage works on
// the run record it is given, so that two runs (a preview, a second host window) share
// nothing.
#pragma once

#include <cstdint>

#include "filter/effects/fixed_point.h"
#include "filter/effects/flow_smear.h"
#include "filter/effects/work_field.h"
#include "filter/exchange/host_record.h"

// What one relief or refraction run owns from start to its last chunk: the work area (the
// filter rectangle grown by the relief width, within the image), the filter rectangle and
// the image chunk in its coordinates, the progress steps, the refraction's tint and the
// two fields.
struct HeightFieldRun {
  HostRect workArea;
  HostRect filterInWork;
  HostRect chunkInWork;
  int32_t progressDone;
  int32_t progressTotal;
  Fixed tint[3];
  WorkField* maskField;
  WorkField* heightField;
};

// The host's stop request; a host that gives no stop callback never asks to stop.
inline bool HostStopRequested(const HostFilterRecord* record) { return record->stopCheck && record->stopCheck() != 0; }
// Passes (done, total) to the host's progress callback, when it has one.
inline void HostReportProgress(const HostFilterRecord* record, int32_t done, int32_t total) {
  if (record->progressReport) record->progressReport(done, total);
}

// Height field from the selection mask (relief and refraction).
void ComputeWorkArea(HostFilterRecord* record, HeightFieldRun& run, const FilterParams* params);
void CopyMaskChunk(HostFilterRecord* record, HeightFieldRun& run);
// kind 0 scales the heights by the depth; result 0, 5 (stopped) or -108.
int16_t FinishMaskPass(HostFilterRecord* record, HeightFieldRun& run, const FilterParams* params, int32_t kind);
int16_t DistanceToHeight(HostFilterRecord* record, HeightFieldRun& run, WorkField* mask, WorkField* heights, int32_t w,
                         int32_t softness, int32_t profileShape);
int16_t BlurHeightField(HostFilterRecord* record, HeightFieldRun& run, WorkField* field, Fixed s);

// Relief shading of the delivered image chunk.
void ShadeChunk(HostFilterRecord* record, HeightFieldRun& run, const FilterParams* params);

// Refraction of the whole work area; result 0 or 5 (stopped).
int16_t RenderRefraction(HostFilterRecord* record, HeightFieldRun& run, const FilterParams* params);

// Flow smear bands over the run's ring. PrepareSmear returns 1 on success, 0 after
// releasing what it made.
int PrepareSmear(SmearRun& run, int32_t width, int32_t height, int32_t ringRows, int32_t planes);
// One band: the record's input rows and rectangles (filter width, planeCount planes) into
// its output; result 0, 1 (stopped, or a record that does not fit the ring) or -108.
int16_t SmearBand(HostFilterRecord* record, SmearRun& run, const SmearBandSettings& settings);
// Releases the three ring fields and the noise tables.
void ReleaseSmear(SmearRun& run);

// The smear's run over the record's filter rectangle, as the protocol and the preview both
// drive it: the band settings of the stored settings; the first band's requests and the
// ring (1, or 0 after releasing what it made); the bottom of the input delivered so far
// (the output band reaches length + 1 rows below it); and the requests of the next band
// (false at the filter's bottom, the requests left alone), an empty input written as all
// four values zero.
SmearBandSettings SmearSettingsOf(const FilterParams* params);
int BeginSmearRun(HostFilterRecord* record, SmearRun& run, int32_t length);
int16_t SmearInputBottom(const HostFilterRecord* record, int32_t length);
bool NextSmearRequests(HostFilterRecord* record, int32_t length);
