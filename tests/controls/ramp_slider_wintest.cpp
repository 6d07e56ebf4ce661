/*
 * Drives real ramp sliders in a dialog and checks what the parent is told, what the setters store
 * and which pixels are painted. The fixture builds four sliders, and its helpers repeat the
 * control's layout so that tests can aim at exact ramp pixels. Input travels from a key or mouse
 * message through the control to a scroll notice, which the tests read from the list in Notices().
 * The slider does not move its own thumb on input: the position changes when SetRampPosition is
 * called.
 */
#include "tests/controls/control_fixture.h"

#include "controls/kit_shared_win.h"

namespace {

using namespace controls_test;

constexpr int kHorizontal = 401, kVertical = 402, kHue = 403, kSplit = 404;

// GoogleTest makes a new fixture object for each test, so positions, ranges and colours set in one
// test do not reach the next.
class RampSliderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Bit 0 of the style makes a ramp vertical; 0x90 and 0x30 select the hue and split grey kinds.
    dialog.Add(kRampSliderClassName, 0x00, 4, 4, 120, 16, kHorizontal)
        .Add(kRampSliderClassName, 0x01, 130, 10, 16, 80, kVertical)
        .Add(kRampSliderClassName, 0x90, 4, 30, 120, 16, kHue)
        .Add(kRampSliderClassName, 0x30, 4, 50, 120, 16, kSplit);
    ASSERT_NE(dialog.Create(160, 100), nullptr);
    // The notice list outlives a dialog, so it is emptied once creation is over and counts start
    // with the test's own input.
    Notices().clear();
  }
  HWND Ramp(int id) { return dialog.Item(id); }
  // R of a horizontal ramp, as the control lays it out.
  KitRect HorizontalRamp(HWND r) {
    RECT c;
    ::GetClientRect(r, &c);
    RampThumbMetrics m;
    // The metrics take the thickness less 1. A client rectangle starts at 0, so its bottom is the
    // height.
    const int32_t edge = ComputeRampThumbMetrics(c.bottom - 1, &m);
    return RampRect(ToKitRect(c), false, m, edge);
  }
  // R of any ramp, as the control lays it out.
  KitRect RampOf(HWND r) {
    RECT c;
    ::GetClientRect(r, &c);
    // The orientation comes from the live style, since for a vertical ramp the width is the
    // thickness and the height the length.
    const bool vertical = (::GetWindowLongA(r, GWL_STYLE) & 1) != 0;
    RampThumbMetrics m;
    const int32_t edge = ComputeRampThumbMetrics((vertical ? c.right : c.bottom) - 1, &m);
    return RampRect(ToKitRect(c), vertical, m, edge);
  }
  // Keeps the order of arrival and takes both messages, as horizontal and vertical ramps report
  // through different ones.
  std::vector<Notice> Scrolls() {
    std::vector<Notice> s;
    for (const Notice& n : Notices()) {
      if (n.message == WM_HSCROLL || n.message == WM_VSCROLL) s.push_back(n);
    }
    return s;
  }
  TestDialog dialog;
};

TEST_F(RampSliderTest, StartsAtZeroOfZeroToHundredBlackToWhite) {
  HWND r = Ramp(kHorizontal);
  int32_t min = -1, max = -1;
  GetRampRange(r, &min, &max);
  EXPECT_EQ(min, 0);
  EXPECT_EQ(max, 100);
  EXPECT_EQ(GetRampPosition(r), 0);
  EXPECT_EQ(static_cast<COLORREF>(::GetWindowLongA(r, kRampColorA)), RGB(0, 0, 0));
  EXPECT_EQ(static_cast<COLORREF>(::GetWindowLongA(r, kRampColorB)), RGB(255, 255, 255));
  // Without this answer the dialog would use the arrow keys to move the focus between controls.
  EXPECT_EQ(::SendMessageA(r, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
  // The null handle beeps and answers 0.
  EXPECT_EQ(GetRampPosition(nullptr), 0);
  EXPECT_EQ(SetRampPosition(nullptr, 5, TRUE), 0);
  GetRampRange(nullptr, &min, &max);
  EXPECT_EQ(max, 100);
}

// Right reports SB_LINEUP, which has the same value as SB_LINELEFT, so a parent must read these
// codes as up and down, not as left and right.
TEST_F(RampSliderTest, KeysOnlyReportScrollCodes) {
  HWND r = Ramp(kHorizontal);
  const struct {
    WPARAM key;
    int code;
  } keys[] = {{VK_PRIOR, SB_PAGEUP}, {VK_NEXT, SB_PAGEDOWN}, {VK_END, SB_BOTTOM},    {VK_HOME, SB_TOP},
              {VK_UP, SB_LINEUP},    {VK_RIGHT, SB_LINEUP},  {VK_LEFT, SB_LINEDOWN}, {VK_DOWN, SB_LINEDOWN}};
  for (const auto& k : keys) {
    Notices().clear();
    Key(r, k.key);
    const auto s = Scrolls();
    ASSERT_EQ(s.size(), 1u) << k.key;
    EXPECT_EQ(s[0].message, static_cast<UINT>(WM_HSCROLL));
    EXPECT_EQ(s[0].code, k.code);
    EXPECT_EQ(s[0].from, r);
  }
  EXPECT_EQ(GetRampPosition(r), 0);  // nobody answered: the thumb stays
  Notices().clear();
  Key(Ramp(kVertical), VK_UP);
  ASSERT_EQ(Scrolls().size(), 1u);
  EXPECT_EQ(Scrolls()[0].message, static_cast<UINT>(WM_VSCROLL));
  Notices().clear();
  Key(r, VK_ESCAPE);
  EXPECT_TRUE(Scrolls().empty());
  EXPECT_EQ(CountNotices(WM_KEYDOWN, 0), 1);  // handed to the dialog
}

TEST_F(RampSliderTest, MouseReportsTheValueUnderThePointer) {
  HWND r = Ramp(kHorizontal);
  const KitRect ramp = HorizontalRamp(r);
  // In a scroll notice the id field holds the reported position. The thumb is still at 0, far from
  // this press, so no grab offset applies and the middle reads 50.
  Press(r, ramp.left + ramp.Width() / 2, 3);
  EXPECT_EQ(::GetCapture(), r);
  // Capture keeps the drag alive outside the ramp, where the value stops at 100. The release
  // reports once more, which makes three notices.
  Move(r, ramp.right + 50, 3);
  Release(r, ramp.left, 3);
  EXPECT_NE(::GetCapture(), r);
  const auto s = Scrolls();
  ASSERT_EQ(s.size(), 3u);
  for (const Notice& n : s) EXPECT_EQ(n.code, SB_THUMBTRACK);
  EXPECT_EQ(s[0].id, 50);
  EXPECT_EQ(s[1].id, 100);
  EXPECT_EQ(s[2].id, 0);
  EXPECT_EQ(GetRampPosition(r), 0);
  // A press near the thumb keeps the grab offset: no jump to the pointer.
  SetRampPosition(r, 40, TRUE);
  const int32_t centre = RampThumbCentre(ramp, false, 0, 100, 40);
  Notices().clear();
  Press(r, centre + 3, 3);
  Release(r, centre + 3, 3);
  ASSERT_FALSE(Scrolls().empty());
  EXPECT_EQ(Scrolls()[0].id, 40);
  // Range 0..1: the nearer end, never a division by zero.
  SetRampRange(r, 0, 1, TRUE);
  Notices().clear();
  Press(r, ramp.left + 1, 3);
  Release(r, ramp.right - 1, 3);
  ASSERT_EQ(Scrolls().size(), 2u);
  EXPECT_EQ(Scrolls()[0].id, 0);
  EXPECT_EQ(Scrolls()[1].id, 1);
}

TEST_F(RampSliderTest, SettersAndTheVerticalControlsOverhang) {
  HWND r = Ramp(kHorizontal);
  // The setter returns the position it replaces: 0 first, then 30.
  EXPECT_EQ(SetRampPosition(r, 30, TRUE), 0);
  EXPECT_EQ(SetRampPosition(r, 30, TRUE), 30);
  EXPECT_EQ(GetRampPosition(r), 30);
  SetRampRange(r, -5, 5, FALSE);
  int32_t min, max;
  GetRampRange(r, &min, &max);
  EXPECT_EQ(min, -5);
  EXPECT_EQ(max, 5);
  SetRampColors(r, RGB(1, 2, 3), RGB(4, 5, 6), TRUE);
  EXPECT_EQ(static_cast<COLORREF>(::GetWindowLongA(r, kRampColorB)), RGB(4, 5, 6));

  // The vertical control grew by 2 x half - 1 and moved up by half a thumb.
  RECT item;
  GetDlgItemRect(dialog.Handle(), kVertical, &item);
  RECT asked{130, 10, 146, 90};
  ::MapDialogRect(dialog.Handle(), &asked);
  RampThumbMetrics m;
  // The expected size starts from the template's rectangle in pixels, because the thumb's half
  // depends on the mapped width.
  ComputeRampThumbMetrics(asked.right - asked.left - 1, &m);
  // With a half of 7 the control starts 7 rows higher and is 13 taller. RampRect takes 7 off each
  // end again, so the ramp itself runs from the asked top to the asked bottom less 1.
  EXPECT_EQ(item.top, asked.top - m.half);
  EXPECT_EQ(item.bottom - item.top, asked.bottom - asked.top + 2 * m.half - 1);
}

TEST_F(RampSliderTest, BandsAreTheRampsColours) {
  const auto bands = [&](int id) {
    HWND r = Ramp(id);
    const KitRect ramp = HorizontalRamp(r);
    const RgbPicture p = PaintControl(r);
    const int w = ramp.Width() - 2;
    std::vector<uint32_t> colors;
    // The frame takes one pixel on each side, hence the 1 and the width less 2. Adding w / 80,
    // half a band, samples near the middle of a band, clear of rounding at its borders: for w =
    // 200, band 39 is read at 197.
    for (int i = 0; i < 40; ++i) colors.push_back(PixelAt(p, ramp.left + 1 + i * w / 40 + w / 80, ramp.top + 2));
    return colors;
  };
  const auto two = bands(kHorizontal);
  EXPECT_EQ(two[0], RGB(0, 0, 0));
  EXPECT_EQ(two[39], RGB(255, 255, 255));
  EXPECT_EQ(two[13], RGB(85, 85, 85));
  const auto hue = bands(kHue);
  EXPECT_EQ(hue[0], RGB(255, 0, 0));
  // 13 * 3600 / 39 = 1200, which is pure green.
  EXPECT_EQ(hue[13], HlsToRgb(13 * 3600 / 39, 500, 1000));
  const auto split = bands(kSplit);
  EXPECT_EQ(split[0], RGB(128, 128, 128));
  EXPECT_EQ(split[39], RGB(255, 255, 255));
}

TEST_F(RampSliderTest, TheRampFillsItsFrameOnAllFourSides) {
  for (int id : {kHorizontal, kVertical, kSplit}) {
    HWND r = Ramp(id);
    const KitRect R = RampOf(r);
    const RgbPicture p = PaintControl(r);
    // Midpoints stay clear of the corners, where two sides of the frame meet.
    const int midX = (R.left + R.right) / 2, midY = (R.top + R.bottom) / 2;
    // Per side: the frame pixel, the ramp's pixel next to it and the one further in.
    const struct {
      const char* side;
      POINT frame, edge, inner;
    } sides[] = {{"left", {R.left, midY}, {R.left + 1, midY}, {R.left + 2, midY}},
                 {"right", {R.right, midY}, {R.right - 1, midY}, {R.right - 2, midY}},
                 {"top", {midX, R.top}, {midX, R.top + 1}, {midX, R.top + 2}},
                 {"bottom", {midX, R.bottom}, {midX, R.bottom - 1}, {midX, R.bottom - 2}}};
    for (const auto& s : sides) {
      SCOPED_TRACE(std::to_string(id) + " " + s.side);
      // The frame is drawn on R.right and R.bottom themselves, so R counts here as inclusive,
      // unlike a usual GDI rectangle.
      EXPECT_EQ(PixelAt(p, s.frame.x, s.frame.y), ::GetSysColor(COLOR_WINDOWTEXT));
      EXPECT_EQ(PixelAt(p, s.edge.x, s.edge.y), PixelAt(p, s.inner.x, s.inner.y));
      // Equal neighbours alone would also pass if both pixels were bare background, so the button
      // face colour is ruled out as well.
      EXPECT_NE(PixelAt(p, s.edge.x, s.edge.y), ::GetSysColor(COLOR_BTNFACE));
    }
  }
}

}  // namespace
