// The settings dialogs' pictures as the test host asks for them: relievo-host gallery loads
// the module and writes one picture per index (0 to 4, see settings_gallery_win.h). Not part
// of the host protocol.
#include <cstring>

#include "filter/dialogs/settings_gallery_win.h"

// With index outside 0..4 returns -1 and writes nothing. Otherwise fills rgb (rows top first,
// 3 bytes a pixel) when capacity holds the whole picture and returns 1, else writes only the
// size and returns 0; -1 when the picture cannot be made. name (when not null) receives the
// picture's file name stem, at most 31 characters.
extern "C" __declspec(dllexport) int RelievoSettingsDialogPicture(int index, unsigned char* rgb, int capacity,
                                                                  int* width, int* height, char* name) {
  const char* stem = SettingsPictureName(index);
  if (!stem) return -1;
  if (name) {
    std::strncpy(name, stem, 31);
    name[31] = 0;
  }
  // The host asks twice, for the size and then for the pixels: the dialog opens once.
  static GalleryPicture picture;
  static int pictureIndex = -1;
  if (pictureIndex != index) {
    pictureIndex = -1;
    if (!RenderSettingsDialogPicture(index, picture)) return -1;
    pictureIndex = index;
  }
  return HandOverPicture(picture, rgb, capacity, width, height);
}
