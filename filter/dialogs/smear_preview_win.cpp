/*
 * Gathers a dialog view's pixmap, visible rectangles and magnification for the smear preview, and
 * supplies the callback that draws the finished result back into the same view.
 */
#include <windows.h>

#include "display/image_view.h"
#include "filter/dialogs/settings_dialogs_win.h"
#include "filter/dialogs/smear_preview.h"

namespace {

struct PaintTarget {
  HWND dialog;
  int view;
};

void PaintIntoView(void* context, const Pixmap* result, int32_t fit) {
  const auto* target = static_cast<const PaintTarget*>(context);
  RenderDlgPreviewOnce(target->dialog, target->view, result, fit);
}

}  // namespace

int32_t RunSmearPreview(HWND dialog, int view, HostFilterRecord* record, const FilterParams* params) {
  PreviewSourceView source{};
  source.source = GetDlgPreviewImage(dialog, view);
  IntRect window, image;
  // If either query fails the window size stays 0, and an unmagnified view is then refused as a
  // source that cannot be prepared.
  if (GetDlgPreviewVisibleRect(dialog, view, &window) && GetDlgPreviewVisibleImageRect(dialog, view, &image)) {
    source.windowWidth = window.right - window.left + 1;
    source.windowHeight = window.bottom - window.top + 1;
    source.imageRect = image;
  }
  source.magnified = IsDlgPreviewMagnified(dialog, view);
  PaintTarget target{dialog, view};
  return RunSmearPreviewOn(source, record, params, PaintIntoView, &target);
}
