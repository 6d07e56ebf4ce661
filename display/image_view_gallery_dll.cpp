// The image-view gallery as the test host asks for it: relievo-host gallery loads the module
// and writes the picture this returns. Not part of the host protocol.
#include "display/image_view_gallery_win.h"

// Fills rgb (rows top first, 3 bytes a pixel) when capacity holds the whole picture and
// returns 1; otherwise writes only the size and returns 0. -1 when the picture cannot be made.
extern "C" __declspec(dllexport) int RelievoImageViewGallery(unsigned char* rgb, int capacity, int* width,
                                                             int* height) {
  GalleryPicture picture;
  if (!RenderImageViewGallery(picture)) return -1;
  return HandOverPicture(picture, rgb, capacity, width, height);
}
