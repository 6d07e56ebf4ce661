// The module-wide state of one filter run (the host runs one filter at a time).
#pragma once

#include <cstdint>

#include "filter/fixed_point.h"
#include "filter/flow_smear.h"
#include "filter/host_record.h"
#include "filter/work_field.h"

enum FilterPass : int32_t { PassIdle = 0, PassMask = 1, PassImage = 2 };

struct FilterRunState {
  int32_t pass;
  int32_t rowsPerChunk;
  HostRect workArea;
  HostRect filterInWork;
  HostRect chunkInWork;
  int32_t progressDone;
  int32_t progressTotal;
  Fixed tint[3];
  WorkField* maskField;
  WorkField* heightField;
  SmearRun smear;
  int32_t lastPercent;
};

extern FilterRunState g_RunState;

// The host's stop request; a host that gives no stop callback never asks to stop.
inline bool HostStopRequested(const HostFilterRecord* record) { return record->stopCheck && record->stopCheck() != 0; }
// Passes (done, total) to the host's progress callback, when it has one.
inline void HostReportProgress(const HostFilterRecord* record, int32_t done, int32_t total) {
  if (record->progressReport) record->progressReport(done, total);
}
