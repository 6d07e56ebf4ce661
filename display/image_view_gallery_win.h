// Pictures of the image-view control for people to look at: one small scene fitted, at 1:1
// and magnified, each with its zoom label (relievo-host gallery writes image-view.png), and
// the scene and display settings that the gallery's other pictures show it with.
#pragma once

#include <cstdint>

#include "display/render_params.h"
#include "framework/gallery_picture.h"

struct Pixmap;

// A landscape of gradients, a sun, balloons and a one-pixel checker board, BGR; null when
// the pixmap cannot be made.
Pixmap* NewGalleryScene(int32_t width, int32_t height);
// Where the scene's checker board lies, in rows counted from the top.
struct SceneBox {
  int32_t left, top, right, bottom;  // right and bottom exclusive
};
SceneBox GallerySceneChecker(int32_t width, int32_t height);

// A 32-bit display with no colour correction and a mid-grey background (blue, green, red).
constexpr uint8_t kGalleryBackground[3] = {128, 128, 128};
RenderParams GalleryDisplay();

constexpr int32_t kViewGallerySceneWidth = 120;
constexpr int32_t kViewGallerySceneHeight = 90;
constexpr int32_t kViewGalleryMagnification = 3;

// The sheet of three views, each area the inner area of one: "fitted" (style 0x2), "actual"
// (1:1, centred) and "magnified" (3:1 about the checker board's upper right corner). Needs
// the image-view class (the module's start-up).
bool RenderImageViewGallery(GalleryPicture& picture);
