/*
 * Runs the flow smear on a throwaway copy of what a view shows and hands the result to a paint
 * callback. RunSmearPreviewOn allocates the copy, PreparePreviewSource fills it, and SmearCopy
 * lends the host's record to the smear, aiming its rectangles and buffers at the copy for the
 * length of the run. The record is put back before the callback sees the pixels, and the copy is
 * disposed of at the end whether or not preparing it worked.
 */
#include "filter/dialogs/smear_preview.h"

#include <algorithm>
#include <cstring>

#include "display/image_view_logic.h"
#include "filter/effects/effects.h"
#include "filter/protocol/filter_error.h"
#include "raster/copy_bits.h"
#include "raster/global_block.h"
#include "raster/graphics_state.h"
#include "raster/pixmap.h"
#include "resources/filter_ids.h"

namespace {

int32_t BytesPerPixel(const Pixmap* p) { return p->pixelType == PixelBgr24 ? 3 : p->pixelType == PixelCmyk32 ? 4 : 1; }

// Pixmaps of whole bytes a channel, whose header holds its pixels.
bool Smearable(const Pixmap* p) {
  if (!p || !PixmapLayoutIsSound(p) || p->planes != 1) return false;
  // BytesPerPixel answers 1 for every type it does not know, so an unlisted 8-bit type would pass
  // the size test alone; hence the list.
  return p->bitsPerPixel == 8 * BytesPerPixel(p) && (p->pixelType == PixelBgr24 || p->pixelType == PixelCmyk32 ||
                                                     p->pixelType == PixelGrey8 || p->pixelType == PixelIndexed);
}

// The record fields the preview points at its copy.
struct SavedRecord {
  // A further record field changed by SmearCopy must be added here, in the constructor and in
  // Restore.
  HostRect filterRect, inputRect, outputRect;
  uint8_t* inputData;
  int32_t inputStride;
  uint8_t* outputData;
  int32_t outputStride;
  explicit SavedRecord(const HostFilterRecord* r)
      : filterRect(r->filterRect),
        inputRect(r->inputRect),
        outputRect(r->outputRect),
        inputData(r->inputData),
        inputStride(r->inputStride),
        outputData(r->outputData),
        outputStride(r->outputStride) {}
  void Restore(HostFilterRecord* r) const {
    r->filterRect = filterRect;
    r->inputRect = inputRect;
    r->outputRect = outputRect;
    r->inputData = inputData;
    r->inputStride = inputStride;
    r->outputData = outputData;
    r->outputStride = outputStride;
  }
};

// The smear over the copy, band by band; painted is set when the smear ran.
int32_t SmearCopy(const PreviewCopy& copy, HostFilterRecord* record, const FilterParams* params, bool* ran) {
  // Taken before the first write to the record, since BeginSmearRun and NextSmearRequests also
  // move its rectangles.
  const SavedRecord saved(record);
  const int32_t w = copy.width, h = copy.height, length = params->smearLength;
  const HostRect f = {.top = 0, .left = 0, .bottom = static_cast<int16_t>(h), .right = static_cast<int16_t>(w)};
  record->filterRect = f;
  SmearRun run{};
  int32_t result = 0;
  // On failure the message is shown here, the result stays 0 and ran stays false, so the caller
  // paints nothing.
  if (!BeginSmearRun(record, run, length)) {
    ShowFilterError(IDS_NO_WORK_MEMORY);
  } else {
    *ran = true;
    const int32_t sourceStride = copy.smearSource->rowBytes;
    const SmearBandSettings settings = SmearSettingsOf(params);
    record->inputStride = sourceStride;
    record->outputStride = copy.result->rowBytes;
    for (;;) {
      // Both rectangles count rows from the copy's row 0. For a magnified view the input stride is
      // the whole source's row, wider than the visible part, so input and output strides can
      // differ.
      record->inputData =
          const_cast<uint8_t*>(copy.firstRow) + static_cast<ptrdiff_t>(record->inputRect.top) * sourceStride;
      record->outputData = copy.result->pixels + static_cast<ptrdiff_t>(record->outputRect.top) * copy.result->rowBytes;
      result = SmearBand(record, run, settings);
      HostReportProgress(record, SmearInputBottom(record, length) - f.top, f.bottom - f.top);
      if (result != 0 || !NextSmearRequests(record, length)) break;
    }
    ReleaseSmear(run);
  }
  saved.Restore(record);
  return result;
}

void DisposeCopy(PreviewCopy* copy) {
  if (copy->ownsSmearSource) DisposePixmap(copy->smearSource);
  DisposePixmap(copy->result);
}

}  // namespace

int32_t PreparePreviewSource(const PreviewSourceView& view, int32_t planes, PreviewCopy* copy) {
  // Zeroed first because every early return leaves a partly filled copy that the caller still
  // passes to DisposeCopy.
  std::memset(copy, 0, sizeof *copy);
  Pixmap* source = view.source;
  if (!Smearable(source) || BytesPerPixel(source) != planes) return 0;
  copy->viewSource = source;
  copy->bytesPerPixel = BytesPerPixel(source);
  IntRect r = view.imageRect;
  // The edges are inclusive: in an image 240 wide, left -5 and right 300 become 0 and 239, so iw
  // is 240. A part wholly outside the image gives iw or ih below 1.
  r.left = std::max(r.left, 0);
  r.bottom = std::max(r.bottom, 0);
  r.right = std::min(r.right, source->width - 1);
  r.top = std::min(r.top, source->height - 1);
  const int32_t iw = r.right - r.left + 1, ih = r.top - r.bottom + 1;
  if (iw < 1 || ih < 1) return 0;
  const int32_t bpp = copy->bytesPerPixel;
  if (view.magnified) {
    // The smear reads the visible part of the source itself, at image resolution.
    copy->result = NewPixmapLike(source, iw, ih);
    if (!copy->result) return 0;
    // ownsSmearSource stays 0 here, which keeps DisposeCopy from freeing the host's pixmap.
    copy->smearSource = source;
    // With 720 bytes a row, 3 bytes a pixel, bottom 10 and left 20, the first row starts 7260
    // bytes in.
    copy->firstRow = source->pixels + static_cast<ptrdiff_t>(source->rowBytes) * r.bottom + bpp * r.left;
    copy->width = iw;
    copy->height = ih;
    for (int32_t y = 0; y < ih; ++y) {
      std::memcpy(copy->result->pixels + static_cast<ptrdiff_t>(y) * copy->result->rowBytes,
                  copy->firstRow + static_cast<ptrdiff_t>(y) * source->rowBytes, static_cast<size_t>(iw) * bpp);
    }
    return 1;
  }
  const int32_t ww = view.windowWidth, wh = view.windowHeight;
  if (ww < 1 || wh < 1) return 0;
  copy->smearSource = NewPixmapLike(source, ww, wh);
  copy->ownsSmearSource = 1;
  copy->result = NewPixmapLike(source, ww, wh);
  if (!copy->smearSource || !copy->result) return 0;
  GraphicsState* state = NewGraphicsState();
  if (!state) return 0;
  const int32_t copied =
      CopyBits(state, copy->smearSource, 0, 0, ww, wh, source, r.left, r.bottom, iw, ih, CopyBitsCopy);
  DisposeGraphicsState(state);
  if (!copied) return 0;
  copy->firstRow = copy->smearSource->pixels;
  copy->width = ww;
  copy->height = wh;
  // One block copy is enough, as both pixmaps were made alike with the same size. Pixels the smear
  // leaves unwritten show the plain image.
  std::memcpy(copy->result->pixels, copy->smearSource->pixels, static_cast<size_t>(wh) * copy->smearSource->rowBytes);
  return 1;
}

int32_t RunSmearPreviewOn(const PreviewSourceView& view, HostFilterRecord* record, const FilterParams* params,
                          PaintPreviewResult paint, void* context) {
  HostReportProgress(record, -1, 1);
  auto* copy = static_cast<PreviewCopy*>(AllocGlobalBlock(sizeof(PreviewCopy)));
  if (!copy) return 1;
  int32_t result = 2;
  if (PreparePreviewSource(view, record->planeCount, copy)) {
    result = 0;
    bool ran = false;
    if (params->filterKind == FilterKindFlowSmear) result = SmearCopy(*copy, record, params, &ran);
    // A stopped or failed band and any other filter kind skip the painting. The result pixmap is
    // disposed of below, so the callback must not keep the pointer.
    if (result == 0 && ran && paint) paint(context, copy->result, view.magnified ? 1 : 2);
  }
  HostReportProgress(record, -3, 1);
  DisposeCopy(copy);
  FreeGlobalBlock(copy);
  return result;
}
