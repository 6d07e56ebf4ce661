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
int16_t DistanceToHeight(HostFilterRecord* record, WorkField* mask, WorkField* heights, int32_t w,
                         int32_t softness, int32_t profileShape);
int16_t BlurHeightField(HostFilterRecord* record, WorkField* field, Fixed s);

// Relief shading of the delivered image chunk.
void ShadeChunk(HostFilterRecord* record, const FilterParams* params);

// Refraction of the whole work area; result 0 or 5 (stopped).
int16_t RenderRefraction(HostFilterRecord* record, const FilterParams* params);

// Flow smear bands. PrepareSmear returns 1 on success, 0 after releasing what it made.
int PrepareSmear(int32_t width, int32_t height, int32_t ringRows, int32_t planes);
// One band; result 0, 1 (stopped) or -108.
int16_t SmearBand(HostFilterRecord* record, const uint8_t* input, uint8_t* output, int32_t inputStride,
                  int32_t outputStride, int32_t width, int32_t planes, int32_t grain, int32_t angle,
                  int32_t scale, int32_t length, int32_t oneSided);
// Releases the three ring fields and the noise tables.
void ReleaseSmear();
