// Pictures of the settings dialogs, as relievo-host gallery writes them: each dialog opens
// on the screen with its controls drawn, its picture lands in the build folder and is
// compared with the reference in tests/filter/reference (RELIEVO_UPDATE_REFERENCES=1 writes
// the references; look at them before keeping them).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "controls/drawing_kit.h"
#include "filter/settings_gallery_win.h"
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
    ExpectMatchesReference(RgbPicture{g.width, g.height, g.rgb}, RELIEVO_SOURCE_DIR "/tests/filter/reference",
                           std::string("settings_") + SettingsPictureName(i));
  }
  EXPECT_EQ(SettingsPictureName(kSettingsPictureCount), nullptr);
  GalleryPicture none;
  EXPECT_FALSE(RenderSettingsDialogPicture(-1, none));
  EXPECT_EQ(GetBitmapCacheUseCount(), caches);
}

}  // namespace
