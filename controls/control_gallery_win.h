// A picture of every control built so far, in its normal, focused, pressed and disabled
// states, so that anyone can look at them (relievo-host gallery OUTDIR).
#pragma once

#include "framework/gallery_picture.h"

// Needs the kit's brushes and fonts and the control classes (the module's start-up).
bool RenderControlGallery(GalleryPicture& picture);
