/*
 * Renders the gallery into memory and checks that it holds three bytes per pixel and that under 95
 * percent of its pixels are face grey. It then compares the picture with the stored reference. The
 * size checks are fatal because the pixel loop relies on them.
 */
#include "tests/controls/control_fixture.h"

#include "controls/control_gallery_win.h"

namespace {

using namespace controls_test;

TEST(ControlGallery, ShowsEveryControlInFourStates) {
  EnsureControls();
  const int caches = GetBitmapCacheUseCount();
  GalleryPicture g;
  ASSERT_TRUE(RenderControlGallery(g));
  EXPECT_EQ(GetBitmapCacheUseCount(), caches);
  ASSERT_GT(g.width, 200);
  ASSERT_GT(g.height, 200);
  ASSERT_EQ(g.rgb.size(), static_cast<size_t>(g.width) * g.height * 3);
  RgbPicture picture{g.width, g.height, g.rgb};
  // The controls leave a good part of the sheet in other colours than the face.
  size_t face = 0;
  for (int y = 0; y < g.height; ++y) {
    for (int x = 0; x < g.width; ++x) face += PixelAt(picture, x, y) == RGB(192, 192, 192);
  }
  EXPECT_LT(face, static_cast<size_t>(g.width) * g.height * 95 / 100);
  const std::string out =
      std::string(std::getenv("RELIEVO_BUILD_DIR") ? std::getenv("RELIEVO_BUILD_DIR") : ".") + "/control_gallery.png";
  // Written before the comparison, so the PNG exists even when that fails.
  EXPECT_TRUE(WritePng(out, picture)) << out;
  ExpectMatchesReference(picture, "gallery");
}

}  // namespace
