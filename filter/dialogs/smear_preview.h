// The kind-2 live preview: the visible part of the host's preview image is copied (scaled to
// the screen unless the view is magnified), the flow smear runs over the copy band by band
// with the record's rectangles pointed at it, and the result is painted once.
#pragma once

#include <cstdint>

#include "filter/exchange/host_record.h"
#include "raster/int_rect.h"

struct Pixmap;

// What the preview reads from its view: the shown pixmap, the visible window size, the
// visible image part (y up) and whether the view magnifies.
struct PreviewSourceView {
  Pixmap* source;
  int32_t windowWidth, windowHeight;
  IntRect imageRect;
  int32_t magnified;
};

struct PreviewCopy {
  Pixmap* viewSource;
  Pixmap* result;
  Pixmap* smearSource;
  const uint8_t* firstRow;  // the first row the smear reads
  int32_t bytesPerPixel;
  int32_t width, height;
  int32_t ownsSmearSource;
};

// Fills the copy; 1, or 0 when a pixmap cannot be made or the view's image cannot be
// smeared (its bytes per pixel differ from planes, or its header does not hold its pixels).
int32_t PreparePreviewSource(const PreviewSourceView& view, int32_t planes, PreviewCopy* copy);

// Paints the result: fit 1 for an image-sized copy of a magnified view, 2 for a screen-sized one.
typedef void (*PaintPreviewResult)(void* context, const Pixmap* result, int32_t fit);

// 0 on success, 1 when the copy record cannot be allocated, 2 when the source cannot be
// prepared, else the band result. The record's rectangles and buffers are restored on every
// path; the host's pixmap is only read.
int32_t RunSmearPreviewOn(const PreviewSourceView& view, HostFilterRecord* record, const FilterParams* params,
                          PaintPreviewResult paint, void* context);
