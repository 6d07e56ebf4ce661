// A picture of every control built so far, in its normal, focused, pressed and disabled
// states, so that anyone can look at them (relievo-host gallery OUTDIR).
#pragma once

#include <cstdint>
#include <vector>

struct GalleryPicture {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgb;  // rows top first, 3 bytes a pixel
};

// Needs the kit's brushes and fonts and the control classes (the module's start-up).
bool RenderControlGallery(GalleryPicture& picture);
