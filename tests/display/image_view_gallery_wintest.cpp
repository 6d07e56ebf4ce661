// The image view's gallery picture, as relievo-host gallery writes it: three views of the
// scene checked against the scene pixel for pixel where the zoom is whole, then compared
// with the reference in tests/display/reference (RELIEVO_UPDATE_REFERENCES=1 writes it; look
// at it before keeping it).
#include "display/image_view_gallery_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "display/image_view.h"
#include "raster/pixmap.h"
#include "services/module_instance.h"
#include "tests/display/draw_fixture.h"
#include "tests/display/gallery_fixture.h"
#include "tests/raster/raster_test_support.h"
#include "tests/support/png_file.h"
#include "tests/support/reference_picture.h"

namespace {

struct AreaCheck {
  int32_t mismatches = 0;  // neither the expected colour nor, in the label box, its inverse
  int32_t inverted = 0;    // label pixels
};

// Compares an area of the picture with expected(x, y) (area coordinates; -1 for "any scene
// colour"), letting the label box hold inverted pixels.
template <class Expected>
AreaCheck CheckArea(const GalleryPicture& picture, const RECT& area, int32_t labelX, int32_t labelY,
                    Expected expected) {
  AreaCheck check;
  for (int32_t y = 0; y < area.bottom - area.top; ++y) {
    for (int32_t x = 0; x < area.right - area.left; ++x) {
      const uint32_t shown = PictureColor(picture, area.left + x, area.top + y);
      const uint32_t want = expected(x, y);
      if (shown == want) continue;
      if (InLabelBox(x - labelX, y - labelY) && shown == (want ^ 0xFFFFFFu)) {
        ++check.inverted;
      } else {
        ++check.mismatches;
      }
    }
  }
  return check;
}

class ImageViewGallery : public RasterTest {
 protected:
  void SetUp() override {
    RasterTest::SetUp();
    g_ModuleInstance = g_ClassInstance = GetModuleHandleA(nullptr);
    ASSERT_EQ(RegisterPreviewClass(static_cast<HINSTANCE>(g_ClassInstance)), 1);
    scene_ = NewGalleryScene(kViewGallerySceneWidth, kViewGallerySceneHeight);
    ASSERT_NE(scene_, nullptr);
  }
  void TearDown() override {
    DisposePixmap(scene_);
    EXPECT_EQ(UnregisterPreviewClass(static_cast<HINSTANCE>(g_ClassInstance)), 1);
    RasterTest::TearDown();
  }
  uint32_t Scene(int32_t x, int32_t y) const { return PixmapColorFromTop(scene_, x, y); }
  Pixmap* scene_ = nullptr;
};

TEST_F(ImageViewGallery, ShowsTheSceneFittedAtOneToOneAndMagnifiedWithTheirLabels) {
  GalleryPicture picture;
  ASSERT_TRUE(RenderImageViewGallery(picture));
  ASSERT_EQ(picture.rgb.size(), static_cast<size_t>(picture.width) * picture.height * 3);
  const GalleryArea *fitted = FindGalleryArea(picture, "fitted"), *actual = FindGalleryArea(picture, "actual"),
                    *magnified = FindGalleryArea(picture, "magnified");
  ASSERT_TRUE(fitted && actual && magnified);
  const int32_t w = kViewGallerySceneWidth, h = kViewGallerySceneHeight;
  const uint32_t background = Rgb(kGalleryBackground[2], kGalleryBackground[1], kGalleryBackground[0]);

  // 1:1, the scene smaller than the view: centred on the background, pixel for pixel.
  {
    const RECT& a = actual->rect;
    const ImagePlace at = FirstPlace(a, w, h);
    const int32_t ox = at.x, oy = at.y;
    ASSERT_GT(ox, 0);
    ASSERT_GT(oy, 0);
    const AreaCheck c = CheckArea(picture, a, ox, oy, [&](int32_t x, int32_t y) {
      const bool inside = x >= ox && x < ox + w && y >= oy && y < oy + h;
      return inside ? Scene(x - ox, y - oy) : background;
    });
    EXPECT_EQ(c.mismatches, 0);
    EXPECT_GT(c.inverted, 20) << "the 100% label";
  }

  // 3:1 about the checker board's upper right corner: every image pixel a 3 x 3 block, the
  // corner at the middle of the view, the image's top row at the view's top (clamped).
  {
    const RECT& a = magnified->rect;
    const int32_t aw = a.right - a.left, ah = a.bottom - a.top, m = kViewGalleryMagnification;
    int32_t found = 0, fx = -1, fy = -1;
    for (int32_t dy = 0; dy + ah <= m * h; ++dy) {
      for (int32_t dx = 0; dx + aw <= m * w; ++dx) {
        // A quick look at the lower right quarter first, away from the label.
        bool maybe = true;
        for (int32_t y = ah / 2; y < ah && maybe; y += 7)
          for (int32_t x = aw / 2; x < aw && maybe; x += 5)
            maybe = PictureColor(picture, a.left + x, a.top + y) == Scene((x + dx) / m, (y + dy) / m);
        if (!maybe) continue;
        const AreaCheck c =
            CheckArea(picture, a, 0, 0, [&](int32_t x, int32_t y) { return Scene((x + dx) / m, (y + dy) / m); });
        if (c.mismatches == 0 && c.inverted > 20) ++found, fx = dx, fy = dy;
      }
    }
    ASSERT_EQ(found, 1) << "the view shows the scene magnified 3:1 once, with its 300% label";
    const SceneBox box = GallerySceneChecker(w, h);
    EXPECT_EQ(fy, 0);
    EXPECT_NEAR(m * box.right - fx, aw / 2, m);
  }

  // Fitted: the whole scene stretched over the whole inner area, corners included.
  {
    const RECT& a = fitted->rect;
    const int32_t aw = a.right - a.left, ah = a.bottom - a.top;
    std::set<uint32_t> colors;
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) colors.insert(Scene(x, y));
    int32_t strangers = 0, inverted = 0;
    for (int32_t y = 0; y < ah; ++y) {
      for (int32_t x = 0; x < aw; ++x) {
        const uint32_t shown = PictureColor(picture, a.left + x, a.top + y);
        if (colors.count(shown)) continue;
        if (InLabelBox(x, y) && colors.count(shown ^ 0xFFFFFFu)) {
          ++inverted;
        } else {
          ++strangers;
        }
      }
    }
    EXPECT_EQ(strangers, 0) << "nothing but the scene (and no background) in a fitted view";
    EXPECT_GT(inverted, 20) << "the 128% label";
    EXPECT_EQ(PictureColor(picture, a.left, a.bottom - 1), Scene(0, h - 1));
    EXPECT_EQ(PictureColor(picture, a.right - 1, a.bottom - 1), Scene(w - 1, h - 1));
    EXPECT_EQ(PictureColor(picture, a.right - 1, a.top), Scene(w - 1, 0));
  }

  const RgbPicture png{picture.width, picture.height, picture.rgb};
  const char* dir = std::getenv("RELIEVO_BUILD_DIR");
  const std::string out = std::string(dir ? dir : ".") + "/image_view_gallery.png";
  EXPECT_TRUE(WritePng(out, png)) << out;
  ExpectMatchesReference(png, RELIEVO_SOURCE_DIR "/tests/display/reference", "image_view");
}

}  // namespace
