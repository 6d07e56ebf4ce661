// Pictures of the settings dialogs, as relievo-host gallery writes them: each dialog opens
// on the screen with its controls drawn, its picture lands in the build folder and is
// compared with the reference in tests/filter/dialogs/reference (RELIEVO_UPDATE_REFERENCES=1 writes
// the references; look at them before keeping them).
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "controls/drawing_kit.h"
#include "display/image_view_gallery_win.h"
#include "filter/dialogs/settings_gallery_win.h"
#include "raster/pixmap.h"
#include "tests/display/gallery_fixture.h"
#include "tests/support/png_file.h"
#include "tests/support/reference_picture.h"

namespace {

TEST(SettingsGallery, EveryDialogHasAPictureOfItsControls) {
  const int caches = GetBitmapCacheUseCount();
  const char* dir = std::getenv("RELIEVO_BUILD_DIR");
  for (int32_t i = 0; i < kSettingsPictureCount; ++i) {
    GalleryPicture g;
    ASSERT_TRUE(RenderSettingsDialogPicture(i, g)) << SettingsPictureName(i);
    EXPECT_GT(g.width, 150) << SettingsPictureName(i);
    EXPECT_GT(g.height, 60) << SettingsPictureName(i);
    ASSERT_EQ(g.rgb.size(), static_cast<size_t>(g.width) * g.height * 3);
    // Texts, frames and controls: many pixels that are not the dialog's face.
    size_t other = 0;
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    for (size_t p = 0; p < g.rgb.size(); p += 3) other += RGB(g.rgb[p], g.rgb[p + 1], g.rgb[p + 2]) != face;
    EXPECT_GT(other, g.rgb.size() / 3 / 40) << SettingsPictureName(i);
    const std::string out = std::string(dir ? dir : ".") + "/settings_" + SettingsPictureName(i) + ".png";
    EXPECT_TRUE(WritePng(out, RgbPicture{g.width, g.height, g.rgb})) << out;
    ExpectMatchesReference(RgbPicture{g.width, g.height, g.rgb}, RELIEVO_SOURCE_DIR "/tests/filter/dialogs/reference",
                           std::string("settings_") + SettingsPictureName(i));
  }
  EXPECT_EQ(SettingsPictureName(kSettingsPictureCount), nullptr);
  GalleryPicture none;
  EXPECT_FALSE(RenderSettingsDialogPicture(-1, none));
  EXPECT_EQ(GetBitmapCacheUseCount(), caches);
}

TEST(SettingsGallery, TheFlowSmearShowsTheHostsPreviewAndItsSmearOnlyWhenTheHostOffersIt) {
  constexpr int32_t kPlainFlowSmear = 2;
  ASSERT_STREQ(SettingsPictureName(kPlainFlowSmear), "flow-smear");
  ASSERT_STREQ(SettingsPictureName(kFlowSmearPreviewPicture), "flow-smear-preview");
  GalleryPicture plain, offered;
  ASSERT_TRUE(RenderSettingsDialogPicture(kPlainFlowSmear, plain));
  ASSERT_TRUE(RenderSettingsDialogPicture(kFlowSmearPreviewPicture, offered));
  // Without the extension both views show nothing but the face.
  const uint32_t face = GetSysColor(COLOR_BTNFACE);
  const uint32_t faceRgb = Rgb(GetRValue(face), GetGValue(face), GetBValue(face));
  for (const char* name : {"source view", "result view"}) {
    const GalleryArea* a = FindGalleryArea(plain, name);
    ASSERT_NE(a, nullptr) << name;
    ASSERT_GT(a->rect.right - a->rect.left, 50) << name;
    int32_t other = 0;
    for (int32_t y = a->rect.top; y < a->rect.bottom; ++y)
      for (int32_t x = a->rect.left; x < a->rect.right; ++x) other += PictureColor(plain, x, y) != faceRgb;
    EXPECT_EQ(other, 0) << name;
  }

  // With it: the source view shows the host's image 1:1, pixel for pixel but for the zoom
  // label; the result view the same place smeared, on the same background.
  Pixmap* scene = NewGalleryScene(kPreviewSceneWidth, kPreviewSceneHeight);
  ASSERT_NE(scene, nullptr);
  const GalleryArea *source = FindGalleryArea(offered, "source view"),
                    *result = FindGalleryArea(offered, "result view");
  ASSERT_TRUE(source && result);
  ASSERT_EQ(source->rect.right - source->rect.left, result->rect.right - result->rect.left);
  ASSERT_EQ(source->rect.bottom - source->rect.top, result->rect.bottom - result->rect.top);
  const ImagePlace at = FirstPlace(source->rect, scene->width, scene->height);
  const uint32_t background = Rgb(kGalleryBackground[2], kGalleryBackground[1], kGalleryBackground[0]);
  int32_t sourceMismatches = 0, label = 0, imagePixels = 0, smeared = 0, resultMismatches = 0;
  std::vector<uint32_t> resultColors;
  for (int32_t y = 0; y < source->rect.bottom - source->rect.top; ++y) {
    for (int32_t x = 0; x < source->rect.right - source->rect.left; ++x) {
      const int32_t sx = x - at.x, sy = y - at.y;
      const bool inside = sx >= 0 && sx < scene->width && sy >= 0 && sy < scene->height;
      const uint32_t want = inside ? PixmapColorFromTop(scene, sx, sy) : background;
      const uint32_t shown = PictureColor(offered, source->rect.left + x, source->rect.top + y);
      const uint32_t smear = PictureColor(offered, result->rect.left + x, result->rect.top + y);
      const bool labelBox = inside && InLabelBox(sx, sy);
      if (shown != want) {
        if (labelBox && shown == (want ^ 0xFFFFFFu)) {
          ++label;
        } else {
          ++sourceMismatches;
        }
      }
      if (!inside) {
        resultMismatches += smear != background;
      } else if (!labelBox) {
        ++imagePixels;
        smeared += smear != want;
        resultColors.push_back(smear);
      }
    }
  }
  EXPECT_EQ(sourceMismatches, 0);
  EXPECT_GT(label, 20) << "the 100% label";
  EXPECT_EQ(resultMismatches, 0) << "the result view's background";
  EXPECT_GT(smeared, imagePixels / 2) << "the result view shows the smear";
  std::sort(resultColors.begin(), resultColors.end());
  EXPECT_GT(std::unique(resultColors.begin(), resultColors.end()) - resultColors.begin(), 1000);
  DisposePixmap(scene);
}

// Pixels of the area that differ from the first pixel of their 2 x 2 block, the blocks
// starting at (px, py) modulo 2; blocks in reach of the label (the area covered by the image)
// are left out.
int32_t BlockBreaks(const GalleryPicture& p, const RECT& area, int32_t px, int32_t py) {
  int32_t breaks = 0;
  for (int32_t y = 0; y < area.bottom - area.top; ++y) {
    for (int32_t x = 0; x < area.right - area.left; ++x) {
      const int32_t bx = std::max(0, x - ((x - px) & 1)), by = std::max(0, y - ((y - py) & 1));
      if (InLabelBox(bx, by) || InLabelBox(bx + 1, by + 1)) continue;
      breaks += PictureColor(p, area.left + x, area.top + y) != PictureColor(p, area.left + bx, area.top + by);
    }
  }
  return breaks;
}

TEST(SettingsGallery, TheMagnifiedPreviewSmearsTheVisiblePartInRegisterWithTheView) {
  ASSERT_STREQ(SettingsPictureName(kFlowSmearMagnifiedPicture), "flow-smear-magnified");
  GalleryPicture picture;
  ASSERT_TRUE(RenderSettingsDialogPicture(kFlowSmearMagnifiedPicture, picture));
  const GalleryArea *source = FindGalleryArea(picture, "source view"),
                    *result = FindGalleryArea(picture, "result view");
  ASSERT_TRUE(source && result);
  // The source view at 2:1: whole 2 x 2 blocks at one phase.
  int32_t phase = -1;
  for (int32_t p = 0; p < 4; ++p)
    if (BlockBreaks(picture, source->rect, p & 1, p >> 1) == 0) phase = p;
  ASSERT_GE(phase, 0) << "the source view shows 2 x 2 blocks";
  // The result: the visible part smeared at image size, scaled by the view's zoom onto the
  // same blocks.
  EXPECT_EQ(BlockBreaks(picture, result->rect, phase & 1, phase >> 1), 0);
  int32_t differing = 0, pixels = 0;
  for (int32_t y = 24; y < source->rect.bottom - source->rect.top; ++y) {
    for (int32_t x = 0; x < source->rect.right - source->rect.left; ++x, ++pixels) {
      differing += PictureColor(picture, source->rect.left + x, source->rect.top + y) !=
                   PictureColor(picture, result->rect.left + x, result->rect.top + y);
    }
  }
  EXPECT_GT(differing, pixels / 2) << "the result view shows the smear";
}

}  // namespace
