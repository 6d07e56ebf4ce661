// Pictures of the settings dialogs as a person sees them, for relievo-host gallery.
#pragma once

#include <cstdint>

#include "controls/control_gallery_win.h"
#include "filter/exchange/host_record.h"

// The dialogs that have a picture: 0 relief, 1 refraction, 2 flow smear (the kinds), 3 the
// preset name, 4 the delete question, then the flow smear as a host that offers the
// extension shows it, its result view refreshed once: 5 as the views first show the preview
// image, 6 with the source view zoomed in once (2:1) by a click.
constexpr int32_t kSettingsPictureCount = 7;
constexpr int32_t kFlowSmearPreviewPicture = 5;
constexpr int32_t kFlowSmearMagnifiedPicture = 6;
// The preview image that host offers (the gallery's scene), BGR.
constexpr int32_t kPreviewSceneWidth = 240;
constexpr int32_t kPreviewSceneHeight = 180;
const char* SettingsPictureName(int32_t index);  // "relief", ..., null outside the range

// Opens the dialog on the screen with the built-in default settings, copies what the screen
// shows of it and closes it. Needs the module's start-up (control classes, fonts). The flow
// smear's pictures name the inner areas of their two views "source view" and "result view".
bool RenderSettingsDialogPicture(int32_t index, GalleryPicture& picture);

// What a host that offers the extension answers to the query (selector 1): its preview
// image, the display settings to draw it with and its menu of commands.
struct PreviewOffer {
  Pixmap* preview = nullptr;
  RenderParams* display = nullptr;
  void* menu = nullptr;
  int16_t commandCount = 0;
  uint16_t firstCommand = 0;
};
void AnswerPreviewQuery(HostExtensionBlock* block, const PreviewOffer& offer);
