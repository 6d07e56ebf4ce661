/*
 * Checks what the controls share for drawing: brushes and fonts, the table of window classes, the
 * bitmap cache and the button painters. Handles are judged through GDI, where GetObjectType tells
 * a live object from a deleted one, and painting is judged by single pixels or, in the last test,
 * by a picture compared with a stored reference. Brushes, class registrations and the cache's use
 * count belong to the whole process, so a test that takes the brushes or classes down sets them up
 * again before it ends.
 */
#include "tests/controls/control_fixture.h"

#include "controls/dialog_utils.h"
#include "controls/kit_shared_win.h"
#include "framework/handle.h"
#include "resources/controls_ids.h"
#include "controls/module_controls.h"
#include "services/install_paths.h"
#include "services/keyed_store.h"

namespace {

using namespace controls_test;

// EnsureControls does its work on the first call alone, so it does not repair what a test has
// deleted. TearDown also runs after a failed ASSERT, which keeps a changed system colour from
// reaching the next test.
class DrawingKitTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureControls(); }
  void TearDown() override { PinClassicColors(); }
};

TEST_F(DrawingKitTest, SharedBrushesFontsAndBaseUnits) {
  for (HBRUSH b :
       {GetFaceBrush(), GetShadowBrush(), GetHighlightBrush(), GetTextBrush(), GetFrameBrush(), GetPatternBrush()}) {
    // GetObjectType gives 0 for a null or deleted handle, so this covers both.
    EXPECT_EQ(::GetObjectType(b), static_cast<DWORD>(OBJ_BRUSH));
  }
  EXPECT_EQ(::GetObjectType(GetControlFont()), static_cast<DWORD>(OBJ_FONT));
  EXPECT_EQ(::GetObjectType(GetSmallControlFont()), static_cast<DWORD>(OBJ_FONT));
  LOGFONTA font{};
  ::GetObjectA(GetControlFont(), sizeof font, &font);
  EXPECT_EQ(font.lfWeight, FW_NORMAL);
  SIZE base{};
  EXPECT_EQ(GetControlBaseUnits(&base), 1);
  EXPECT_GT(base.cx, 0);
  EXPECT_EQ(GetControlLineHeight(), base.cy);
  // Without a child window the call answers 0.
  EXPECT_EQ(ApplyThreeDLookToChild(nullptr), 0);
}

TEST_F(DrawingKitTest, ShutDownEmptiesTheBaseSizeAndStartUpMakesItAgain) {
  DeleteControlBrushesAndFonts();
  SIZE base{-1, -1};
  EXPECT_EQ(GetControlBaseUnits(&base), 0);
  EXPECT_EQ(GetControlFont(), nullptr);
  EXPECT_EQ(GetFaceBrush(), nullptr);
  // Needed by the later tests as well: EnsureControls would not make the brushes and fonts again,
  // as its flag is already set.
  EXPECT_EQ(CreateControlBrushesAndFonts(), 1);
  EXPECT_EQ(GetControlBaseUnits(&base), 1);
}

TEST_F(DrawingKitTest, StartUpTableRegistersTheControlsInOrder) {
  struct Class {
    const char* name;
    int extraBytes;
    UINT style;
    // Windows takes a system colour here as its index plus 1, so that index 0 differs from null.
    // With null, Windows does not erase the background itself.
    HBRUSH background;
  } classes[] = {
      {kTabStripClassName, 4, CS_HREDRAW | CS_VREDRAW, nullptr},
      {kArrowButtonClassName, 4, CS_HREDRAW | CS_VREDRAW, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)},
      {kSpinFieldClassName, 4, 0x83, nullptr},
      {kSliderClassName, 4, 0x83, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)},
      {kRampSliderClassName, 20, CS_HREDRAW | CS_VREDRAW,
       reinterpret_cast<HBRUSH>((UseThreeDLook() ? COLOR_BTNFACE : COLOR_WINDOW) + 1)},
      {kAngleDialClassName, 4, 0x8B, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)},
      {kDirectionViewClassName, 0, 0x83, nullptr},
  };
  // Guards the loops below, which use the same index for both tables.
  ASSERT_EQ(kControlClassCount, 7);
  for (int i = 0; i < kControlClassCount; ++i) {
    EXPECT_STREQ(kControlClassTable[i].className, classes[i].name) << i;
    // Rows 2 and 6, the spin field and the direction view, are looked up under the module's
    // instance. EnsureControls gives both variables the same handle, so the difference does not
    // show in this process.
    HINSTANCE instance = i == 2 || i == 6 ? g_ModuleInstance : g_ClassInstance;
    WNDCLASSA wc{};
    ASSERT_TRUE(::GetClassInfoA(instance, classes[i].name, &wc)) << i;
    EXPECT_EQ(wc.cbWndExtra, classes[i].extraBytes) << i;
    EXPECT_EQ(wc.style, classes[i].style) << i;
    EXPECT_EQ(wc.hbrBackground, classes[i].background) << i;
  }
  // Unregistering and registering again through the table works as start-up and shut-down do.
  for (int i = 0; i < kControlClassCount; ++i) kControlClassTable[i].unregisterClass(g_ClassInstance);
  // A class can be unregistered only when no window of it is left, so this part relies on earlier
  // tests having destroyed their dialogs.
  WNDCLASSA gone{};
  EXPECT_FALSE(::GetClassInfoA(g_ClassInstance, kSliderClassName, &gone));
  // Puts the classes back for the tests that run after this one.
  for (int i = 0; i < kControlClassCount; ++i) EXPECT_NE(kControlClassTable[i].registerClass(g_ClassInstance), 0);
}

TEST_F(DrawingKitTest, ApplyDialogFontReachesEveryChild) {
  TestDialog dialog;
  dialog.Add("Button", BS_PUSHBUTTON, 4, 4, 40, 14, 1, "OK").Add("Static", 0, 4, 20, 40, 10, 2, "x");
  ASSERT_NE(dialog.Create(60, 40), nullptr);
  ApplyDialogFont(dialog.Handle(), g_ClassInstance, 1);
  // Compares the handle itself, so a different font that merely looks the same would fail.
  for (int id : {1, 2}) {
    EXPECT_EQ(reinterpret_cast<HFONT>(::SendMessageA(dialog.Item(id), WM_GETFONT, 0, 0)), GetControlFont());
  }
}

TEST_F(DrawingKitTest, CacheUseCountPairsEveryNewWithOneDispose) {
  // Views may already hold caches, so the counts are compared with this starting value.
  const int start = GetBitmapCacheUseCount();
  BitmapCache a = NewBitmapCache(g_ModuleInstance);
  BitmapCache b = NewBitmapCache(g_ModuleInstance);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_EQ(GetBitmapCacheUseCount(), start + 2);
  EXPECT_EQ(GetBitmapCacheInstance(a), g_ModuleInstance);
  EXPECT_EQ(DisposeBitmapCache(a), 1);
  EXPECT_NE(::GetObjectType(GetHalftoneBrush()), 0u);  // b still draws with it
  EXPECT_EQ(DisposeBitmapCache(0), 1);                 // a failed New's Dispose lowers the count too
  // Two came from the News and two went, one by a and one by the call with 0; b took no part in
  // the count's return.
  EXPECT_EQ(GetBitmapCacheUseCount(), start);
  // The halftone brush goes when the count reaches 0, so its absence can be checked only if nobody
  // else held a cache.
  if (start == 0) {
    EXPECT_EQ(GetHalftoneBrush(), nullptr);
  }
  // With the count already at 0, one more Dispose must not take it below.
  EXPECT_EQ(DisposeBitmapCache(0), 1);
  EXPECT_GE(GetBitmapCacheUseCount(), 0);
  (void)b;
}

TEST_F(DrawingKitTest, CacheReloadsOnlyAfterAColourChange) {
  BitmapCache cache = NewBitmapCache(g_ModuleInstance);
  HBITMAP first = GetCachedBitmap(cache, IDB_DIAL_FULL, StandardColorMap(), kStandardColorMapCount);
  ASSERT_NE(first, nullptr);
  // The same handle again shows that the bitmap came from the cache and was not loaded a second
  // time.
  EXPECT_EQ(GetCachedBitmap(cache, IDB_DIAL_FULL, StandardColorMap(), kStandardColorMapCount), first);
  CacheBitmap(cache, IDB_DIAL_HALF);
  RemoveCachedBitmap(cache, IDB_DIAL_HALF);
  const INT face = COLOR_BTNFACE;
  const COLORREF pink = RGB(250, 200, 210);
  ::SetSysColors(1, &face, &pink);
  // CacheBitmap leaves a record that holds 0 alone; GetCachedBitmap reloads it.
  CacheBitmap(cache, IDB_DIAL_FULL);
  // The colour change is acted on by the time CacheBitmap returns: the old bitmap is deleted and
  // its record stays behind holding 0.
  EXPECT_EQ(::GetObjectType(first), 0u);
  // Starts as 1, so the 0 checked below must have come from the record.
  uint32_t held = 1;
  EXPECT_EQ(GetKeyedStoreRecord(cache, IDB_DIAL_FULL, &held, 4), 4);
  EXPECT_EQ(held, 0u);
  HBITMAP second = GetCachedBitmap(cache, IDB_DIAL_FULL, StandardColorMap(), kStandardColorMapCount);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetBitmapCacheInstance(cache), g_ModuleInstance);
  EXPECT_EQ(GetCachedBitmap(cache, IDB_DIAL_FULL, StandardColorMap(), kStandardColorMapCount), second);
  // The recoloured bitmap shows the new face colour in its corner.
  {
    // The inner scope puts the old bitmap back and ends the DC before the cache is disposed; GDI
    // does not delete a bitmap that is still selected into a DC.
    const MemoryDC dc = NewMemoryDC();
    const SelectedObject selected(dc, second);
    EXPECT_EQ(::GetPixel(dc, 0, 0), pink);
  }
  // An id without a resource and the id 0 both give null.
  EXPECT_EQ(GetCachedBitmap(cache, 12345, nullptr, 0), nullptr);
  EXPECT_EQ(GetCachedBitmap(cache, 0, nullptr, 0), nullptr);
  DisposeBitmapCache(cache);
  EXPECT_EQ(::GetObjectType(second), 0u);
}

TEST_F(DrawingKitTest, LoaderRecoloursByTheMap) {
  // Maps light grey to the highlight colour; the loader fills in the middle member, left 0 here,
  // with the current value of that colour.
  SysColorMapEntry map[1] = {{0xC0C0C0, 0, COLOR_HIGHLIGHT}};
  const OwnedBitmap bitmap(LoadSysColorBitmap(g_ModuleInstance, IDB_CONTROL_PATTERN, map, 1));
  ASSERT_TRUE(bitmap);
  // A colour table has red in the high byte, so navy is 0x000080 here, while GetPixel returns it
  // as RGB(0, 0, 128), which is 0x800000.
  EXPECT_EQ(map[0].to, 0x000080u);  // navy in colour-table order
  const MemoryDC dc = NewMemoryDC();
  const SelectedObject selected(dc, bitmap);
  EXPECT_EQ(::GetPixel(dc, 0, 0), RGB(0, 0, 128));
  // White is not in the map and stays as it was.
  EXPECT_EQ(::GetPixel(dc, 1, 0), RGB(255, 255, 255));
  EXPECT_EQ(LoadSysColorBitmap(g_ModuleInstance, 4711, map, 1), nullptr);
}

TEST_F(DrawingKitTest, FrameVector) {
  const RgbPicture p = PaintPicture(20, 10, [](HDC dc) {
    const RECT r{0, 0, 20, 10};
    RECT content;
    DrawButtonFrame(dc, &r, &content, 0);
    // The frame takes two pixels on each side: left is 0 + 2 and bottom 10 - 2.
    EXPECT_EQ(content.left, 2);
    EXPECT_EQ(content.bottom, 8);
  });
  // From the outside in: white at the top left corner, black on the outer right edge, dark grey
  // one pixel inside it, then the face.
  EXPECT_EQ(PixelAt(p, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(PixelAt(p, 19, 0), RGB(0, 0, 0));
  EXPECT_EQ(PixelAt(p, 18, 5), RGB(128, 128, 128));
  EXPECT_EQ(PixelAt(p, 5, 5), RGB(192, 192, 192));
  const RgbPicture pressed = PaintPicture(20, 10, [](HDC dc) {
    const RECT r{0, 0, 20, 10};
    DrawButtonFace(dc, &r, nullptr, 1);
  });
  EXPECT_EQ(PixelAt(pressed, 5, 5), RGB(128, 128, 128));  // pressed is dark
  // 5 is pressed (1) together with disabled (4).
  const RgbPicture disabledPressed = PaintPicture(20, 10, [](HDC dc) {
    const RECT r{0, 0, 20, 10};
    DrawButtonFace(dc, &r, nullptr, 5);
  });
  EXPECT_EQ(PixelAt(disabledPressed, 5, 5), RGB(192, 192, 192));  // drawn checked: sunk, not dark
  EXPECT_EQ(PixelAt(disabledPressed, 0, 0), RGB(0, 0, 0));
}

TEST_F(DrawingKitTest, Painting) {
  BitmapCache cache = NewBitmapCache(g_ModuleInstance);
  std::vector<RgbPicture> rows;
  std::vector<RgbPicture> frames;
  // The order of the flags fixes the place of each picture on the sheet, so adding or moving one
  // changes the reference picture.
  for (uint32_t flags : {0u, 1u, 2u, 0x11u, 0x40u, 0x60u, 0x41u, 5u}) {
    frames.push_back(PaintPicture(24, 16, [&](HDC dc) {
      const RECT r{0, 0, 24, 16};
      DrawButtonFace(dc, &r, nullptr, flags);
    }));
  }
  rows.push_back(SideBySide(frames));
  std::vector<RgbPicture> glyphs;
  for (uint32_t flags : {0x100u, 0x200u, 0x400u, 0x800u, 0x104u, 0x204u, 0x404u, 0x804u}) {
    glyphs.push_back(PaintPicture(16, 16, [&](HDC dc) {
      const RECT r{0, 0, 16, 16};
      DrawArrowButton(dc, &r, flags);
    }));
  }
  for (uint32_t code : {1u, 2u, 4u, 8u, 16u}) {
    for (uint32_t disabled : {0u, 4u}) {
      // The direction code sits above the low byte: code 2 with disabled 4 gives 0x204.
      glyphs.push_back(PaintPicture(16, 16, [&](HDC dc) {
        const RECT r{2, 2, 12, 12};
        DrawTriangleGlyph(dc, &r, (code << 8) | disabled);
      }));
    }
  }
  rows.push_back(SideBySide(glyphs));
  std::vector<RgbPicture> buttons;
  for (uint32_t flags : {0u, 1u, 2u, 4u, 0xCu, 0x11u, 0x1000u, 0x1004u}) {
    buttons.push_back(PaintPicture(72, 72, [&](HDC dc) {
      const RECT r{0, 0, 72, 72};
      DrawBitmapButton(cache, dc, &r, IDB_DIAL_QUARTER, 0, 0, 0, 0, flags);
    }));
  }
  // Content exactly twice the bitmap: drawn doubled; one pixel less: drawn 1:1.
  for (int size : {20, 19}) {
    buttons.push_back(PaintPicture(size, 20, [&](HDC dc) {
      const RECT r{0, 0, size, 20};
      DrawBitmapButton(cache, dc, &r, IDB_CONTROL_PATTERN, 0, 0, 0, 0, 0);
    }));
  }
  buttons.push_back(PaintPicture(60, 18, [&](HDC dc) {
    const RECT r{0, 0, 60, 18};
    DrawTextArrowButton(dc, &r, 0x110, "Menu");
  }));
  rows.push_back(SideBySide(buttons));
  // Stack the rows.
  RgbPicture sheet;
  // The rows differ in width, so the widest one sets the sheet's: eight frames of 24 with gaps of
  // 4 make 8 * 28 + 4 = 228, the 18 glyphs 18 * 20 + 4 = 364.
  for (const RgbPicture& r : rows) sheet.width = std::max(sheet.width, r.width);
  for (const RgbPicture& r : rows) {
    for (int y = 0; y < r.height; ++y) {
      // Each line starts as face grey in the full width and the row's pixels are copied over its
      // left part, which pads the narrower rows.
      std::vector<uint8_t> line(static_cast<size_t>(sheet.width) * 3, 192);
      std::memcpy(line.data(), &r.rgb[static_cast<size_t>(y) * r.width * 3], static_cast<size_t>(r.width) * 3);
      sheet.rgb.insert(sheet.rgb.end(), line.begin(), line.end());
    }
    sheet.height += r.height;
  }
  DisposeBitmapCache(cache);
  ExpectMatchesReference(sheet, "drawing_kit");
}

}  // namespace
