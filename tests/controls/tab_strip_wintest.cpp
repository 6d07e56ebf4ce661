#include "tests/controls/control_fixture.h"

#include "controls/tab_strip_logic.h"
#include "resources/controls_ids.h"

namespace {

using namespace controls_test;

constexpr int kStrip = 601, kEmptyStrip = 602;
constexpr int kPageA = 610, kPageA2 = 611, kPageB = 620, kPageC = 630;

// Reads the control's own style bit. IsWindowVisible would also require every parent to be
// visible, so its answer would depend on whether the test dialog itself is on screen.
bool Shown(HWND w) { return (::GetWindowLongA(w, GWL_STYLE) & WS_VISIBLE) != 0; }
bool Enabled(HWND w) { return ::IsWindowEnabled(w) != 0; }

// Gives each test a fresh dialog with a three-tab strip and an empty one, not yet painted. The
// data pointer is fetched once, and tests read the strip's current state through it after each
// message.
class TabStripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog.Add(kTabStripClassName, WS_TABSTOP, 4, 4, 150, 80, kStrip)
        .Add("Button", 0, 10, 30, 40, 14, kPageA, "&First")
        .Add("Button", 0, 10, 50, 40, 14, kPageA2, "Also")
        .Add("Button", 0, 60, 30, 40, 14, kPageB, "Second")
        .Add("Static", 0, 60, 50, 40, 10, kPageC, "Third")
        .Add(kTabStripClassName, 0, 4, 90, 100, 30, kEmptyStrip);
    ASSERT_NE(dialog.Create(160, 130), nullptr);
    // Pages other than the first start hidden, as a template would make them.
    ::ShowWindow(dialog.Item(kPageB), SW_HIDE);
    ::ShowWindow(dialog.Item(kPageC), SW_HIDE);
    strip = dialog.Item(kStrip);
    // The page is the inclusive id range 610 to 616, of which only 610 and 611 exist in the
    // dialog.
    ASSERT_EQ(AddDlgTab(dialog.Handle(), kStrip, "One", 0, kPageA, kPageA2 + 5), 0);  // ids without items skipped
    ASSERT_EQ(AddDlgTab(dialog.Handle(), kStrip, "Two", 0, kPageB, kPageB), 1);
    ASSERT_EQ(AddDlgTab(dialog.Handle(), kStrip, "Three, longer", 0, kPageC, kPageC), 2);
    data = GetTabStripData(strip);
    ASSERT_NE(data, nullptr);
    // Drops whatever was recorded during setup, so that the counts in a test cover only its own
    // actions.
    Notices().clear();
  }
  void Paint() { PaintControl(strip); }
  int Changes() { return CountNotices(WM_COMMAND, kStrip, kTabChangedNotice); }
  // Aims at the middle of a tab, at a height inside the tab row. It needs the width measured by
  // Paint(); before that every index would give x 0.
  void Click(int index) { Press(strip, index * data->tabWidth + data->tabWidth / 2, 5); }
  TestDialog dialog;
  HWND strip = nullptr;
  TabStripData* data = nullptr;
};

TEST_F(TabStripTest, TheFirstPaintSelectsTheFirstTabQuietly) {
  // Adding tabs selects nothing by itself; the selection stays at -1 until the first paint picks
  // tab 0, and that automatic choice sends no change notice.
  EXPECT_EQ(GetDlgTabSelection(dialog.Handle(), kStrip), -1);
  Paint();
  EXPECT_EQ(GetDlgTabSelection(dialog.Handle(), kStrip), 0);
  EXPECT_EQ(Changes(), 0);
  EXPECT_GT(data->tabWidth, 0);
  EXPECT_GT(data->tabRowHeight, 0);
  EXPECT_EQ(data->tabRowRect.right, 3 * data->tabWidth + 1);
  EXPECT_TRUE(Shown(dialog.Item(kPageA)));
  EXPECT_TRUE(Enabled(dialog.Item(kPageA)));
  EXPECT_FALSE(Shown(dialog.Item(kPageB)));
  EXPECT_FALSE(Enabled(dialog.Item(kPageB)));
  // A hidden page's text carries the marker, so its mnemonic does not reach the dialog.
  EXPECT_EQ(WindowText(dialog.Item(kPageC)), std::string(kTabMarker) + "Third");
  EXPECT_EQ(WindowText(dialog.Item(kPageA)), "&First");
  // The widest label sets every tab's width.
  HDC dc = ::GetDC(strip);
  // The expected width must be measured in the dialog's font, because a device context from GetDC
  // starts with the system font.
  HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageA(dialog.Handle(), WM_GETFONT, 0, 0)));
  SIZE wide{}, spacer{};
  ::GetTextExtentPoint32A(dc, "Three, longer", 13, &wide);
  ::GetTextExtentPoint32A(dc, "0", 1, &spacer);
  ::SelectObject(dc, old);
  ::ReleaseDC(strip, dc);
  EXPECT_EQ(data->tabWidth, TabWidthFor(wide.cx, spacer.cx));
}

TEST_F(TabStripTest, ClicksAndKeysSwitchPagesWithOneNoticeEach) {
  Paint();
  Click(1);
  EXPECT_EQ(data->selected, 1);
  EXPECT_EQ(Changes(), 1);
  EXPECT_FALSE(Shown(dialog.Item(kPageA)));
  EXPECT_FALSE(Enabled(dialog.Item(kPageA2)));
  EXPECT_TRUE(Shown(dialog.Item(kPageB)));
  EXPECT_TRUE(Enabled(dialog.Item(kPageB)));
  // Leaving a page puts the marker in front of the control's text, and returning takes it off
  // again, so the text read at the end of this test is the plain one.
  EXPECT_EQ(WindowText(dialog.Item(kPageA)), std::string(kTabMarker) + "&First");
  Click(1);  // the selected tab: no notice
  EXPECT_EQ(Changes(), 1);
  // This x equals 3 * tabWidth, which would be index 3; it is limited to the last tab, 2.
  Press(strip, data->tabRowRect.right - 1, 5);  // right of the last tab's middle: the last tab
  EXPECT_EQ(data->selected, 2);
  Key(strip, VK_RIGHT);  // the last tab stays
  EXPECT_EQ(data->selected, 2);
  EXPECT_EQ(Changes(), 2);
  // Left and Up both step back, 2 to 1 to 0, for two more notices. The further Left at tab 0
  // changes nothing, so the total stays at 4.
  Key(strip, VK_LEFT);
  Key(strip, VK_UP);
  EXPECT_EQ(data->selected, 0);
  Key(strip, VK_LEFT);
  EXPECT_EQ(Changes(), 4);
  EXPECT_TRUE(Shown(dialog.Item(kPageA)));
  EXPECT_EQ(WindowText(dialog.Item(kPageA)), "&First");
  // In Win32 terms this is DLGC_BUTTON | DLGC_WANTARROWS. Without the arrow flag the dialog
  // manager would use the arrow keys to move the focus, and the strip would not receive them.
  EXPECT_EQ(::SendMessageA(strip, WM_GETDLGCODE, 0, 0), 0x2001);
}

TEST_F(TabStripTest, ABitmapLabelSetsTheRowHeightAndTheTabWidth) {
  TestDialog pictures;
  pictures.Add(kTabStripClassName, 0, 4, 4, 150, 80, kStrip);
  ASSERT_NE(pictures.Create(160, 90), nullptr);
  // The range from 1 to 0 is empty, so these tabs have no page controls.
  ASSERT_EQ(AddDlgTab(pictures.Handle(), kStrip, nullptr, IDB_DIAL_QUARTER, 1, 0), 0);
  ASSERT_EQ(AddDlgTab(pictures.Handle(), kStrip, "x", 0, 1, 0), 1);
  HWND s = pictures.Item(kStrip);
  PaintControl(s);
  TabStripData* d = GetTabStripData(s);
  ASSERT_NE(d, nullptr);
  // The expected size comes from the resource itself, so the test holds if the picture is
  // replaced.
  HBITMAP b = ::LoadBitmapA(g_ModuleInstance, MAKEINTRESOURCEA(IDB_DIAL_QUARTER));
  BITMAP info{};
  ::GetObjectA(b, sizeof info, &info);
  ::DeleteObject(b);
  EXPECT_GE(d->tabRowHeight, info.bmHeight + 6);
  EXPECT_GE(d->tabWidth, info.bmWidth + 6);
  EXPECT_EQ(d->selected, 0);
}

TEST_F(TabStripTest, OnlyTheTabRowTakesTheMouse) {
  Paint();
  RECT r;
  ::GetWindowRect(strip, &r);
  // WM_NCHITTEST takes screen coordinates, hence the window rectangle. Below the row the strip
  // answers HTTRANSPARENT, which lets the mouse reach the page controls lying within its area.
  EXPECT_EQ(::SendMessageA(strip, WM_NCHITTEST, 0, MAKELPARAM(r.left + 3, r.top + 3)), HTCLIENT);
  EXPECT_EQ(::SendMessageA(strip, WM_NCHITTEST, 0, MAKELPARAM(r.left + 3, r.bottom - 3)), HTTRANSPARENT);
}

TEST_F(TabStripTest, AStripWithNoTabsSelectsNothing) {
  HWND empty = dialog.Item(kEmptyStrip);
  PaintControl(empty);
  Key(empty, VK_RIGHT);
  Key(empty, VK_LEFT);
  Press(empty, 5, 5);
  ::SendMessageA(empty, WM_RBUTTONDOWN, 0, Point(300, 5));
  EXPECT_EQ(GetDlgTabSelection(dialog.Handle(), kEmptyStrip), -1);
  EXPECT_EQ(CountNotices(WM_COMMAND, kEmptyStrip), 0);
  // A click before the first paint (no width measured yet) selects nothing either.
  TestDialog fresh;
  fresh.Add(kTabStripClassName, 0, 4, 4, 100, 40, kStrip);
  ASSERT_NE(fresh.Create(120, 60), nullptr);
  ASSERT_EQ(AddDlgTab(fresh.Handle(), kStrip, "A", 0, 1, 0), 0);
  Press(fresh.Item(kStrip), 10, 5);
  EXPECT_EQ(GetDlgTabSelection(fresh.Handle(), kStrip), -1);
}

// Pages given as window lists remember the visibility and enabling of each control when left and
// restore them on return. Pages given as id ranges do not keep a hidden state: page B of the
// fixture is hidden in SetUp, yet shown once its tab is selected.
TEST_F(TabStripTest, WindowListPagesKeepTheirSavedStates) {
  TestDialog lists;
  lists.Add(kTabStripClassName, 0, 4, 4, 150, 80, kStrip)
      .Add("Button", 0, 10, 30, 40, 14, kPageA, "a")
      .Add("Button", 0, 10, 50, 40, 14, kPageA2, "b")
      .Add("Button", 0, 60, 30, 40, 14, kPageB, "c");
  ASSERT_NE(lists.Create(160, 100), nullptr);
  ::ShowWindow(lists.Item(kPageB), SW_HIDE);
  const HWND first[] = {lists.Item(kPageA), lists.Item(kPageA2)};
  const HWND second[] = {lists.Item(kPageB)};
  ASSERT_EQ(AddDlgWindowListTab(lists.Handle(), kStrip, "A", 0, first, 2), 0);
  ASSERT_EQ(AddDlgWindowListTab(lists.Handle(), kStrip, "B", 0, second, 1), 1);
  EXPECT_EQ(AddDlgTab(lists.Handle(), kStrip, "C", 0, 1, 2), -1);  // one kind of page per strip
  HWND s = lists.Item(kStrip);
  PaintControl(s);
  TabStripData* d = GetTabStripData(s);
  ASSERT_NE(d, nullptr);
  // Inside the first page, one control is hidden and one disabled before the page is left.
  ::ShowWindow(lists.Item(kPageA2), SW_HIDE);
  ::EnableWindow(lists.Item(kPageA), FALSE);
  // Leaving tab 0 is the moment its states are saved: the first button visible but disabled, the
  // second hidden.
  Press(s, d->tabWidth + d->tabWidth / 2, 5);
  EXPECT_EQ(d->selected, 1);
  EXPECT_FALSE(Shown(lists.Item(kPageB)));  // it was hidden when added: it stays hidden
  Press(s, d->tabWidth / 2, 5);
  EXPECT_EQ(d->selected, 0);
  EXPECT_TRUE(Shown(lists.Item(kPageA)));
  EXPECT_FALSE(Enabled(lists.Item(kPageA)));  // disabled when left, disabled again
  EXPECT_FALSE(Shown(lists.Item(kPageA2)));   // hidden when left, hidden again
}

}  // namespace
