// The stages of the three effects that the selector protocol drives.
#pragma once

#include <cstdint>

#include "filter/host_record.h"
#include "filter/run_state.h"

// Height field from the selection mask (relief and refraction).
void ComputeWorkArea(HostFilterRecord* record, const FilterParams* params);
void CopyMaskChunk(HostFilterRecord* record);
// kind 0 scales the heights by the depth; result 0, 5 (stopped) or -108.
int16_t FinishMaskPass(HostFilterRecord* record, const FilterParams* params, int32_t kind);
int16_t DistanceToHeight(HostFilterRecord* record, WorkField* mask, WorkField* heights, int32_t w, int32_t softness,
                         int32_t profileShape);
int16_t BlurHeightField(HostFilterRecord* record, WorkField* field, Fixed s);

// Relief shading of the delivered image chunk.
void ShadeChunk(HostFilterRecord* record, const FilterParams* params);

// Refraction of the whole work area; result 0 or 5 (stopped).
int16_t RenderRefraction(HostFilterRecord* record, const FilterParams* params);

// Flow smear bands over the run's ring. PrepareSmear returns 1 on success, 0 after
// releasing what it made.
int PrepareSmear(SmearRun& run, int32_t width, int32_t height, int32_t ringRows, int32_t planes);
// One band: the record's input rows and rectangles (filter width, planeCount planes) into
// its output; result 0, 1 (stopped, or a record that does not fit the ring) or -108.
int16_t SmearBand(HostFilterRecord* record, SmearRun& run, const SmearBandSettings& settings);
// Releases the three ring fields and the noise tables.
void ReleaseSmear(SmearRun& run);
