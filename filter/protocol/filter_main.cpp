#include "filter/protocol/filter_main.h"

#include "filter/effects/effects.h"
#include "filter/effects/host_rect.h"
#include "filter/protocol/filter_error.h"
#include "filter/protocol/host_extension.h"
#include "filter/protocol/host_memory.h"
#include "filter/protocol/run_state.h"
#include "filter/protocol/settings_seam.h"
#include "filter/settings/filter_params.h"
#include "resources/filter_ids.h"

// Defined results where the host's record leaves nothing to do or nothing safe to do:
// - start without a parameters handle: 1, no message (there are no settings to run with);
// - a plane count outside 1..4: text 5005, result 1;
// - a filter rectangle that is empty or not wholly inside the image, or (kinds 0 and 1) a
//   work area narrower or lower than two pixels: the image stays as it is; start returns
//   0 with all three request rectangles empty, and a continue call without a pass in
//   progress does the same;
// - a continue call that finds no parameters handle: 1, after releasing the run's fields.

namespace {

constexpr int32_t kChunkBytes = 32000;  // kind 0 keeps each host buffer near this
constexpr int32_t kRefractionMaskRows = 10;
constexpr int32_t kMaxPlanes = 4;

int16_t Min16(int32_t a, int32_t b) { return static_cast<int16_t>(a < b ? a : b); }

bool IsSelectionKind(int32_t kind) { return kind == FilterKindRelief || kind == FilterKindRefraction; }

void EmptyRequests(HostFilterRecord* record) {
  EmptyHostRect(record->inputRect);
  EmptyHostRect(record->outputRect);
  EmptyHostRect(record->maskRect);
}

// Everything a run may still hold: a host that ends a run early, or starts again without
// finishing, leaves no block behind.
void ReleaseRunFields() {
  ReleaseWorkField(g_RunState.maskField);
  ReleaseWorkField(g_RunState.heightField);
  ReleaseSmear(g_RunState.smear);
}

bool FilterRectInImage(const HostFilterRecord* record) {
  const HostRect& f = record->filterRect;
  return f.left < f.right && f.top < f.bottom && f.left >= 0 && f.top >= 0 && f.right <= record->imageWidth &&
         f.bottom <= record->imageHeight;
}

// The image stays as it is: nothing is requested, so the host goes on to finish.
int16_t LeaveImageUnchanged(HostFilterRecord* record) {
  EmptyRequests(record);
  return ResultOk;
}

// Kinds 0 and 1: the mask pass reads the selection in chunks of rowsPerChunk rows while
// the host delivers and takes back a single pixel.
int16_t StartHeightFieldKind(HostFilterRecord* record, const FilterParams* params, int32_t kind) {
  if (!record->hasSelection) {
    ShowFilterError(IDS_NO_SELECTION_AT_START);
    return ResultCancelled;
  }
  record->autoSelection = 0;
  // Start begins the mask pass itself: after a completed run the host may start again
  // without a prepare call, and the pass must not stay at the image pass of the last run.
  g_RunState.pass = PassMask;
  if (!FilterRectInImage(record)) return LeaveImageUnchanged(record);

  const HostRect& f = record->filterRect;
  const int32_t width = HostRectWidth(f);
  if (kind == FilterKindRelief) {
    g_RunState.rowsPerChunk = kChunkBytes / width;
    // The image pass takes rows of every plane; a chunk that cannot hold one is refused now,
    // not after the whole mask pass.
    if (g_RunState.rowsPerChunk < 1 || kChunkBytes / (width * record->planeCount) < 1) {
      ShowFilterError(IDS_IMAGE_TOO_WIDE);
      return ResultCancelled;
    }
  } else {
    g_RunState.rowsPerChunk = kRefractionMaskRows;
  }

  ComputeWorkArea(record, g_RunState, params);
  // Shading and refraction take differences across two pixels in each direction.
  if (HostRectWidth(g_RunState.workArea) < 2 || HostRectHeight(g_RunState.workArea) < 2)
    return LeaveImageUnchanged(record);

  if (NewByteField(width, HostRectHeight(f), 1, &g_RunState.maskField) != 0) {
    ShowFilterError(IDS_NO_WORK_MEMORY);
    return ResultNoMemory;
  }
  record->maskRect = f;
  record->maskRect.bottom = Min16(f.top + g_RunState.rowsPerChunk, f.bottom);
  SetHostRect(record->inputRect, f.left, f.top, static_cast<int16_t>(f.left + 1), static_cast<int16_t>(f.top + 1));
  record->outputRect = record->inputRect;
  return ResultOk;
}

int16_t StartFlowSmear(HostFilterRecord* record, const FilterParams* params) {
  if (!FilterRectInImage(record)) return LeaveImageUnchanged(record);
  // A mask request left in a reused record would keep the host calling.
  EmptyHostRect(record->maskRect);
  if (!BeginSmearRun(record, g_RunState.smear, params->smearLength)) {
    ShowFilterError(IDS_NO_WORK_MEMORY);
    return ResultNoMemory;
  }
  return ResultOk;
}

void SetRefractionTint(const HostFilterRecord* record, const FilterParams* params) {
  const uint8_t* color = params->tintSource == 0   ? record->hostColorB
                         : params->tintSource == 1 ? record->hostColorA
                                                   : nullptr;
  for (int c = 0; c < 3; ++c) g_RunState.tint[c] = color ? color[c] * 256 : 0x6666;
}

int16_t ContinueMaskPass(HostFilterRecord* record, const FilterParams* params, int32_t kind) {
  if (!g_RunState.maskField) return LeaveImageUnchanged(record);
  CopyMaskChunk(record, g_RunState);
  const HostRect& f = record->filterRect;
  if (f.bottom > record->maskRect.bottom) {
    const int32_t oldBottom = record->maskRect.bottom;
    record->maskRect.top = static_cast<int16_t>(oldBottom);
    record->maskRect.bottom = Min16(oldBottom + g_RunState.rowsPerChunk, f.bottom);
    return ResultOk;
  }

  // FinishMaskPass releases the mask field, and the height field when it fails; the
  // request rectangles stay as it left them.
  const int16_t r = FinishMaskPass(record, g_RunState, params, kind);
  if (r != ResultOk) return r;
  g_RunState.pass = PassImage;
  const HostRect& work = g_RunState.workArea;

  if (kind == FilterKindRefraction) {
    SetRefractionTint(record, params);
    EmptyHostRect(record->maskRect);
    record->inputRect = work;
    record->outputRect = work;
    return ResultOk;
  }

  const int32_t rowBytes = HostRectWidth(f) * record->planeCount;
  g_RunState.rowsPerChunk = rowBytes > 0 ? kChunkBytes / rowBytes : 0;
  if (g_RunState.rowsPerChunk < 1) {
    ReleaseWorkField(g_RunState.heightField);
    ShowFilterError(IDS_IMAGE_TOO_WIDE);
    return ResultCancelled;
  }
  EmptyHostRect(record->maskRect);
  record->inputRect = work;
  record->inputRect.bottom = Min16(work.top + g_RunState.rowsPerChunk, work.bottom);
  record->outputRect = record->inputRect;
  g_RunState.chunkInWork.bottom = static_cast<int16_t>(g_RunState.chunkInWork.top + HostRectHeight(record->inputRect));
  return ResultOk;
}

int16_t ContinueRelief(HostFilterRecord* record, const FilterParams* params) {
  if (!g_RunState.heightField) return LeaveImageUnchanged(record);
  ShadeChunk(record, g_RunState, params);
  const HostRect& work = g_RunState.workArea;
  if (record->inputRect.bottom >= work.bottom) {
    ReleaseWorkField(g_RunState.heightField);
    EmptyRequests(record);
    return ResultOk;
  }
  const int32_t oldBottom = record->inputRect.bottom;
  record->inputRect.top = static_cast<int16_t>(oldBottom);
  record->inputRect.bottom = Min16(oldBottom + g_RunState.rowsPerChunk, work.bottom);
  record->outputRect = record->inputRect;
  HostRect& chunk = g_RunState.chunkInWork;
  chunk.top = chunk.bottom;
  chunk.bottom = static_cast<int16_t>(chunk.bottom + HostRectHeight(record->inputRect));
  return ResultOk;
}

int16_t ContinueRefraction(HostFilterRecord* record, const FilterParams* params) {
  if (!g_RunState.heightField) return LeaveImageUnchanged(record);
  const int16_t r = RenderRefraction(record, g_RunState, params);
  ReleaseWorkField(g_RunState.heightField);
  EmptyRequests(record);
  return r;
}

int16_t ContinueHeightFieldKind(HostFilterRecord* record, const FilterParams* params, int32_t kind) {
  if (record->stopCheck()) {
    ReleaseWorkField(g_RunState.maskField);
    ReleaseWorkField(g_RunState.heightField);
    return ResultCancelled;
  }
  switch (g_RunState.pass) {
    case PassMask: return ContinueMaskPass(record, params, kind);
    case PassImage:
      return kind == FilterKindRelief ? ContinueRelief(record, params) : ContinueRefraction(record, params);
    default: return LeaveImageUnchanged(record);
  }
}

int16_t ContinueFlowSmear(HostFilterRecord* record, const FilterParams* params) {
  if (!g_RunState.smear.image) return LeaveImageUnchanged(record);
  const HostRect& f = record->filterRect;
  const int32_t height = HostRectHeight(f);
  const int32_t length = params->smearLength;

  // The share of the filter rectangle delivered so far, reported when it changes.
  if (height > 0) {
    const int32_t percent = (SmearInputBottom(record, length) - f.top) * 100 / height;
    if (percent != g_RunState.lastPercent) {
      g_RunState.lastPercent = percent;
      record->progressReport(percent, 100);
    }
  }

  const int16_t r = SmearBand(record, g_RunState.smear, SmearSettingsOf(params));
  if (r == ResultOk && NextSmearRequests(record, length)) return ResultOk;
  ReleaseSmear(g_RunState.smear);
  EmptyHostRect(record->inputRect);
  EmptyHostRect(record->outputRect);
  return r;
}

}  // namespace

int16_t DoParameters(HostFilterRecord* record, int32_t kind) {
  FilterParams* params = ParamsOf(record);
  if (!params) {
    ParamsMaster* handle = NewParamsHandle(sizeof(FilterParams));
    if (!handle) return ResultCancelled;
    record->paramsHandle = handle;
    params = static_cast<FilterParams*>(handle->data);
    params->stampA = kFilterParamsStampA;
    params->stampB = kFilterParamsStampB;
    params->autoPreview = 0;
    params->callCount = 1;
  } else {
    params->callCount = static_cast<int32_t>(static_cast<uint32_t>(params->callCount) + 1u);
  }
  params->filterKind = kind;
  const int32_t end = RunSettingsDialog(record, kind);
  // A dialog that could not open tells why; the host would only see a cancel.
  if (end == -1) ShowFilterError(IDS_NO_SETTINGS_DIALOG);
  return end == 1 ? ResultOk : ResultCancelled;
}

int16_t DoStart(HostFilterRecord* record, int32_t kind) {
  FilterParams* params = ParamsOf(record);
  if (!params) return ResultCancelled;
  ReleaseRunFields();
  ClampFilterParams(params);
  QueryHostExtension(record, params);
  const int16_t lastPlane = static_cast<int16_t>(record->planeCount - 1);
  record->inputFirstPlane = 0;
  record->inputLastPlane = lastPlane;
  record->outputFirstPlane = 0;
  record->outputLastPlane = lastPlane;
  if (record->planeCount < 1 || record->planeCount > kMaxPlanes) {
    ShowFilterError(IDS_UNSUPPORTED_PLANES);
    return ResultCancelled;
  }
  switch (kind) {
    case FilterKindRelief:
    case FilterKindRefraction: return StartHeightFieldKind(record, params, kind);
    case FilterKindFlowSmear: return StartFlowSmear(record, params);
    default: return ResultOk;
  }
}

int16_t DoContinue(HostFilterRecord* record, int32_t kind) {
  FilterParams* params = ParamsOf(record);
  if (!params) {
    ReleaseRunFields();
    return ResultCancelled;
  }
  // The block is the host's between calls; the effects see only settings in range.
  ClampFilterParams(params);
  switch (kind) {
    case FilterKindRelief:
    case FilterKindRefraction: return ContinueHeightFieldKind(record, params, kind);
    case FilterKindFlowSmear: return ContinueFlowSmear(record, params);
    default: return ResultOk;
  }
}

int16_t DoFinish(HostFilterRecord* record) {
  // The extension's pixmap and RenderParams stay the host's; only a run that the host
  // ended before its last continue call still holds work fields.
  (void)record;
  ReleaseRunFields();
  return ResultOk;
}

int16_t FilterMain(int16_t selector, HostFilterRecord* record, void* data, int32_t kind) {
  (void)data;  // the host's, passed on and never read
  int16_t result = ResultOk;
  switch (selector) {
    case SelectorAbout: return ResultOk;
    case SelectorParameters:
      if (IsSelectionKind(kind) && !record->hasSelection) {
        ShowFilterError(IDS_NO_SELECTION);
        return ResultCancelled;
      }
      result = DoParameters(record, kind);
      if (result == ResultOk) g_RunState.pass = PassMask;
      break;
    case SelectorPrepare:
      if (IsSelectionKind(kind)) {
        if (g_RunState.pass == PassIdle && !record->hasSelection) {
          ShowFilterError(IDS_NO_SELECTION);
          return ResultCancelled;
        }
        g_RunState.pass = PassMask;
      }
      return ResultOk;
    case SelectorStart: result = DoStart(record, kind); break;
    case SelectorContinue: result = DoContinue(record, kind); break;
    case SelectorFinish: result = DoFinish(record); break;
    default: g_RunState.pass = PassIdle; return ResultCancelled;
  }
  if (result != ResultOk) g_RunState.pass = PassIdle;
  return result;
}
