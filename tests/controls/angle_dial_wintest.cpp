/*
 * Drives four angle dials in one hidden dialog with sent key, mouse, timer and focus messages,
 * then checks value, notices and painting. The dialog procedure records what the dials send:
 * WM_NOTIFY carries a new angle as it changes, WM_COMMAND follows a key, a released drag or typed
 * text. Both land in the one list behind Notices(), so a test clears it before counting afresh.
 */
#include "tests/controls/control_fixture.h"

#include "controls/dialog_utils.h"

namespace {

using namespace controls_test;

constexpr int kFull = 201, kBoxed = 202, kQuarter = 203, kSecond = 204;

class DialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog.Add(kAngleDialClassName, 0, 4, 4, 44, 40, kFull)
        .Add(kAngleDialClassName, kDialBoxRight, 52, 4, 70, 40, kBoxed)
        .Add(kAngleDialClassName, 0, 4, 48, 44, 40, kQuarter)
        .Add(kAngleDialClassName, kDialSecondNeedle, 52, 48, 44, 40, kSecond);
    ASSERT_NE(dialog.Create(130, 92), nullptr);
    Notices().clear();
  }
  HWND Dial(int id) { return dialog.Item(id); }
  HWND Box() { return ::GetWindow(Dial(kBoxed), GW_CHILD); }
  int Value(int id) { return GetDlgDialValue(dialog.Handle(), id); }
  // The client point at a radius and angle from the centre.
  POINT At(int id, int radius, int angle) {
    RECT c;
    ::GetClientRect(Dial(id), &c);
    const DialPoint p = PolarPoint(radius, angle);
    // PolarPoint counts y upward and client coordinates count it downward, hence the minus: radius
    // 29 at 90 degrees lies 29 pixels above the centre.
    return {c.right / 2 + p.x, c.bottom / 2 - p.y};
  }
  std::vector<int> AnglesNoticed(int id) {
    std::vector<int> angles;
    for (const Notice& n : Notices()) {
      // The angle travels in the notification's code field; the id keeps the other dials' notices
      // out.
      if (n.message == WM_NOTIFY && n.id == id) angles.push_back(n.code);
    }
    return angles;
  }
  TestDialog dialog;
};

TEST_F(DialTest, FullDialWrapsThreeSixtyToZero) {
  SetDlgDial(dialog.Handle(), kFull, 0, 360, 10, 350);
  EXPECT_EQ(Value(kFull), 350);
  Key(Dial(kFull), VK_UP);
  EXPECT_EQ(Value(kFull), 0);
  EXPECT_EQ(AnglesNoticed(kFull), std::vector<int>{0});
  EXPECT_EQ(CountNotices(WM_COMMAND, kFull), 1);
  Notices().clear();
  Key(Dial(kFull), VK_DOWN);
  EXPECT_EQ(Value(kFull), 0);
  EXPECT_TRUE(AnglesNoticed(kFull).empty());
  // Down at 0 does not go round to 350. There is no new angle to notify, yet the key still ends in
  // one WM_COMMAND.
  EXPECT_EQ(CountNotices(WM_COMMAND, kFull), 1);
}

TEST_F(DialTest, KeysLimitToTheArc) {
  SetDlgDial(dialog.Handle(), kQuarter, 0, 90, 15, 45);
  struct Step {
    WPARAM key;
    int value;
  } steps[] = {{VK_PRIOR, 75}, {VK_UP, 90}, {VK_RIGHT, 90}, {VK_HOME, 0}, {VK_LEFT, 0}, {VK_END, 90}, {VK_NEXT, 60}};
  // Each key starts from the value the row before left, so the order of the rows matters: page up
  // takes two steps of 15, from 45 to 75, and up then reaches the end at 90.
  for (const Step& s : steps) {
    Key(Dial(kQuarter), s.key);
    EXPECT_EQ(Value(kQuarter), s.value) << s.key;
  }
}

TEST_F(DialTest, MouseSnapsAndAttractsToTheArcEnds) {
  SetDlgDial(dialog.Handle(), kQuarter, 0, 90, 15, 0);
  HWND d = Dial(kQuarter);
  const POINT p52 = At(kQuarter, 20, 52);
  Press(d, p52.x, p52.y);
  EXPECT_EQ(::GetCapture(), d);
  EXPECT_EQ(Value(kQuarter), 45);
  const POINT p53 = At(kQuarter, 300, 53);
  Move(d, p53.x, p53.y);
  EXPECT_EQ(Value(kQuarter), 60);
  const POINT p120 = At(kQuarter, 300, 120);
  Move(d, p120.x, p120.y);
  // Outside the arc the nearer end wins: 120 is 30 past 90, while 300 is 60 short of 360 but 210
  // past 90 and so goes to 0.
  EXPECT_EQ(Value(kQuarter), 90);
  const POINT p300 = At(kQuarter, 300, 300);
  Move(d, p300.x, p300.y);
  EXPECT_EQ(Value(kQuarter), 0);
  EXPECT_EQ(AnglesNoticed(kQuarter), (std::vector<int>{45, 60, 90, 0}));
  // During the drag the angles go out as WM_NOTIFY alone; the single WM_COMMAND comes with the
  // release.
  EXPECT_EQ(CountNotices(WM_COMMAND, kQuarter), 0);
  Release(d, p300.x, p300.y);
  EXPECT_EQ(::GetCapture(), nullptr);
  EXPECT_EQ(CountNotices(WM_COMMAND, kQuarter), 1);
  // A pointer far outside while captured neither overflows nor hangs.
  Press(d, p52.x, p52.y);
  Move(d, 30000, -30000);
  EXPECT_EQ(Value(kQuarter), 45);
  Release(d, 0, 0);
}

TEST_F(DialTest, LosingTheCaptureEndsTheDrag) {
  HWND d = Dial(kFull);
  SetDlgDial(dialog.Handle(), kFull, 0, 360, 1, 0);
  const POINT p = At(kFull, 15, 30);
  Press(d, p.x, p.y);
  EXPECT_EQ(Value(kFull), 30);
  ::SetCapture(dialog.Handle());
  ::ReleaseCapture();
  // Move still sends MK_LBUTTON, so the button flag is no proof of a drag: losing the capture has
  // to end it. The second dial, never pressed, ignores the same move.
  const POINT q = At(kFull, 15, 200);
  Move(d, q.x, q.y);  // hovering no longer turns the needle
  EXPECT_EQ(Value(kFull), 30);
  Move(Dial(kSecond), q.x, q.y);
  EXPECT_EQ(Value(kSecond), 0);
}

TEST_F(DialTest, NumberBoxSnapsOneSecondAfterTyping) {
  HWND box = Box();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(WindowText(box), "0");
  SetDlgDial(dialog.Handle(), kBoxed, 0, 180, 45, 0);
  Notices().clear();
  ::SetWindowTextA(box, "47");
  ::SendMessageA(box, WM_KEYUP, '7', static_cast<LPARAM>(0xC0000001u));
  // In mid-typing the value is already snapped, 47 to 45, but the text stays, since rewriting it
  // would disturb the next digit.
  EXPECT_EQ(WindowText(box), "47");
  EXPECT_EQ(Value(kBoxed), 45);
  EXPECT_EQ(CountNotices(WM_COMMAND, kBoxed), 1);
  EXPECT_TRUE(AnglesNoticed(kBoxed).empty());
  ::SendMessageA(box, WM_TIMER, 1, 0);  // the edit's own timers are not ours
  EXPECT_EQ(WindowText(box), "47");
  ::SendMessageA(box, WM_TIMER, kDialCommitTimer, 0);
  // The timer message is sent by hand, so the test need not wait for the second to pass.
  EXPECT_EQ(WindowText(box), "45");
  EXPECT_FALSE(::KillTimer(box, kDialCommitTimer));  // the commit stopped it
  ::SetWindowTextA(box, "400");
  ::SendMessageA(box, WM_KEYUP, '0', static_cast<LPARAM>(0xC0000001u));
  // 400 lies past the end of the arc and is cut to 180 at once, without the timer.
  EXPECT_EQ(WindowText(box), "180");
  EXPECT_EQ(Value(kBoxed), 180);
  ::SetWindowTextA(box, "");
  Notices().clear();
  ::SendMessageA(box, WM_KILLFOCUS, 0, 0);
  // An empty box holds no number, so leaving it reports nothing.
  EXPECT_TRUE(Notices().empty());
}

TEST_F(DialTest, DialogSideFunctions) {
  SetDlgDial(dialog.Handle(), kBoxed, 99, 400, 0, 500);
  EXPECT_EQ(Value(kBoxed), 0);  // 360 is shown as 0
  EXPECT_EQ(WindowText(Box()), "0");
  SetDlgDial(dialog.Handle(), kBoxed, 0, 180, 1, 33);
  EXPECT_EQ(WindowText(Box()), "33");
  ::SetWindowTextA(Box(), "12");
  RefreshDlgDial(dialog.Handle(), kBoxed);
  // Refreshing writes the dial's own 33 over the text instead of reading the 12 from it.
  EXPECT_EQ(WindowText(Box()), "33");
  EXPECT_TRUE(AnglesNoticed(kBoxed).empty());
  SetDlgDial(dialog.Handle(), 999, 0, 90, 1, 5);
  RefreshDlgDial(dialog.Handle(), 999);
  // No control has the id 999: setting and refreshing it must pass quietly, and its value reads 0.
  EXPECT_EQ(GetDlgDialValue(dialog.Handle(), 999), 0);
  EXPECT_EQ(GetDialState(Box()), nullptr);
}

TEST_F(DialTest, HidingRepaintsTheParentAroundTheDial) {
  RECT update, item;
  ASSERT_NO_FATAL_FAILURE(HideInShownDialog(kAngleDialClassName, &update, &item));
  // The area to repaint starts one pixel outside the dial's own rectangle, at the left and at the
  // top.
  EXPECT_EQ(update.left, item.left - 1);
  EXPECT_EQ(update.top, item.top - 1);
}

TEST_F(DialTest, TabEnterAndEscapeGoToTheDialog) {
  for (WPARAM key : {VK_TAB, VK_RETURN, VK_ESCAPE}) {
    Notices().clear();
    ::SendMessageA(Dial(kFull), WM_KEYDOWN, key, 1);
    // Exactly one notice: the key itself, passed on to the parent with no angle or command beside
    // it.
    ASSERT_EQ(Notices().size(), 1u);
    EXPECT_EQ(Notices()[0].message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(Notices()[0].code, static_cast<int>(key));
  }
  EXPECT_EQ(GetDlgDialValue(dialog.Handle(), kFull), 0);
  EXPECT_EQ(::SendMessageA(Dial(kFull), WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
}

TEST_F(DialTest, FocusAndEnablingReachTheBox) {
  ::SetFocus(Dial(kBoxed));
  EXPECT_EQ(::GetFocus(), Box());
  ::EnableWindow(Dial(kBoxed), FALSE);
  // Windows leaves a child's own enabled state alone when its parent is disabled, so the dial has
  // to pass the change on to its box.
  EXPECT_FALSE(::IsWindowEnabled(Box()));
  ::EnableWindow(Dial(kBoxed), TRUE);
}

// The focus rectangle is all that the focus changes in the picture, on the dial's frame inset by one.
TEST_F(DialTest, TheFocusShowsAsARectangle) {
  SetDlgDial(dialog.Handle(), kFull, 0, 360, 1, 135);
  ::SetFocus(Dial(kQuarter));
  const RgbPicture plain = PaintControl(Dial(kFull));
  ::SetFocus(Dial(kFull));
  ASSERT_EQ(::GetFocus(), Dial(kFull));
  const RgbPicture focused = PaintControl(Dial(kFull));
  int changed = 0, astray = 0;
  for (int y = 0; y < plain.height; ++y)
    for (int x = 0; x < plain.width; ++x) {
      if (PixelAt(plain, x, y) == PixelAt(focused, x, y)) continue;
      ++changed;
      const bool onFrame = ((x == 1 || x == plain.width - 2) && y >= 1 && y <= plain.height - 2) ||
                           ((y == 1 || y == plain.height - 2) && x >= 1 && x <= plain.width - 2);
      astray += !onFrame;
    }
  // One horizontal side of this frame has at most width - 2 pixels, so more than width changes
  // cannot come from that side alone.
  EXPECT_GT(changed, plain.width);
  EXPECT_EQ(astray, 0);
  // In its number box the focus shows on the dial as well.
  ::SetFocus(Dial(kBoxed));
  EXPECT_EQ(::GetFocus(), Box());
  const RgbPicture boxed = PaintControl(Dial(kBoxed));
  ::SetFocus(Dial(kQuarter));
  EXPECT_NE(boxed.rgb, PaintControl(Dial(kBoxed)).rgb);
}

TEST_F(DialTest, Painting) {
  ::SetFocus(nullptr);  // the reference shows the dials without the focus
  SetDlgDial(dialog.Handle(), kFull, 0, 360, 1, 135);
  SetDlgDial(dialog.Handle(), kQuarter, 0, 90, 1, 30);
  SetDlgDial(dialog.Handle(), kSecond, 0, 180, 1, 0);
  const RgbPicture full = PaintControl(Dial(kFull));
  // The needle's tip lies on the radius-29 point of its angle.
  const POINT tip = At(kFull, 28, 135);
  EXPECT_EQ(PixelAt(full, tip.x, tip.y), RGB(0, 0, 0));
  ExpectMatchesReference(SideBySide({full, PaintControl(Dial(kQuarter)), PaintControl(Dial(kSecond))}), "angle_dial");
}

}  // namespace
