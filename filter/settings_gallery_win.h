// Pictures of the settings dialogs as a person sees them, for relievo-host gallery.
#pragma once

#include <cstdint>

#include "controls/control_gallery_win.h"

// The dialogs that have a picture: 0 relief, 1 refraction, 2 flow smear (the kinds), 3 the
// preset name and 4 the delete question.
constexpr int32_t kSettingsPictureCount = 5;
const char* SettingsPictureName(int32_t index);  // "relief", ..., null outside the range

// Opens the dialog on the screen with the built-in default settings, copies what the screen
// shows of it and closes it. Needs the module's start-up (control classes, fonts).
bool RenderSettingsDialogPicture(int32_t index, GalleryPicture& picture);
