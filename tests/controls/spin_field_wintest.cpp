#include "tests/controls/control_fixture.h"

#include "controls/kit_shared_win.h"
#include "controls/spin_field_logic.h"
#include "services/install_paths.h"

namespace {

using namespace controls_test;

constexpr int kSpin = 501, kOther = 502;

class SpinFieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog.Add(kSpinFieldClassName, WS_TABSTOP, 4, 4, 60, 14, kSpin)
        .Add("Button", WS_TABSTOP, 4, 24, 40, 14, kOther, "x");
    ASSERT_NE(dialog.Create(80, 44), nullptr);
    spin = dialog.Item(kSpin);
    state = GetSpinFieldState(spin);
    ASSERT_NE(state, nullptr);
    Notices().clear();
  }
  SpinArrows Arrows() {
    RECT c;
    ::GetClientRect(spin, &c);
    SIZE base{};
    GetControlBaseUnits(&base);
    return SplitSpinArrows(SplitSpinFieldRect(ToKitRect(c), base.cx, UseThreeDLook() != 0).arrows);
  }
  static POINT Centre(const KitRect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
  // Messages that read the pointer of the message they came in (the repeat tick, and a press
  // through its first step): put the pointer there, then post the message and let it arrive.
  void PostAtPointer(POINT client, UINT message, WPARAM wParam, LPARAM lParam) {
    POINT screen = client;
    ::ClientToScreen(spin, &screen);
    ::SetCursorPos(screen.x, screen.y);
    ::PostMessageA(spin, message, wParam, lParam);
    MSG m;
    while (::PeekMessageA(&m, spin, message, message, PM_REMOVE)) ::DispatchMessageA(&m);
  }
  void Tick(POINT client) { PostAtPointer(client, WM_TIMER, kSpinRepeatTimer, 0); }
  void PressArrow(POINT client) { PostAtPointer(client, WM_LBUTTONDOWN, MK_LBUTTON, Point(client.x, client.y)); }
  int ChangeNotices() { return CountNotices(WM_COMMAND, kSpin, kSpinChangeNotice); }
  std::string Text() { return WindowText(state->edit); }
  TestDialog dialog;
  HWND spin = nullptr;
  SpinFieldState* state = nullptr;
};

TEST_F(SpinFieldTest, DefaultsAndTheEditChild) {
  EXPECT_EQ(state->value, 0.0);
  EXPECT_EQ(state->maximum, 100.0);
  EXPECT_EQ(state->step, 1);
  EXPECT_EQ(state->scale, 1.0);
  EXPECT_EQ(::GetDlgCtrlID(state->edit), kSpinEditId);
  EXPECT_EQ(::GetParent(state->edit), spin);
  EXPECT_EQ(::SendMessageA(spin, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
  ::EnableWindow(spin, FALSE);
  // This reads the edit's own flag, which Windows does not change when only the parent is
  // disabled.
  EXPECT_FALSE(::IsWindowEnabled(state->edit));  // the edit follows the field
  ::EnableWindow(spin, TRUE);
  EXPECT_TRUE(::IsWindowEnabled(state->edit));
  WNDCLASSA wc{};
  ASSERT_TRUE(::GetClassInfoA(g_ModuleInstance, kSpinFieldClassName, &wc));
  EXPECT_EQ(wc.style, 0x83u);
  // Without a class cursor Windows sets no pointer shape of its own over the field, so the window
  // procedure can choose one.
  EXPECT_EQ(wc.hCursor, nullptr);
}

TEST_F(SpinFieldTest, HoldingTheUpperArrowStepsThenOneNoticeAtTheRelease) {
  const SpinArrows a = Arrows();
  const POINT up = Centre(a.upper);
  PressArrow(up);
  EXPECT_EQ(state->value, 1.0);  // at once
  EXPECT_EQ(state->repeatInterval, 500);
  EXPECT_EQ(ChangeNotices(), 0);
  Tick(up);  // 500 ms later
  EXPECT_EQ(state->value, 2.0);
  EXPECT_EQ(state->repeatInterval, 100);
  const double afterPress = 1.0;
  // Off the arrow: no step, the arrow raised.
  Tick({up.x, a.lower.bottom + 30});
  EXPECT_EQ(state->value, afterPress + 1);
  EXPECT_EQ(state->overPressed, 0);
  Tick(up);
  EXPECT_EQ(state->value, afterPress + 2);
  Release(spin, up.x, up.y);
  EXPECT_EQ(ChangeNotices(), 1);
  EXPECT_FALSE(::KillTimer(spin, kSpinNoticeTimer));  // no second notice to come
  EXPECT_FALSE(::KillTimer(spin, kSpinRepeatTimer));
  EXPECT_EQ(Text(), std::to_string(static_cast<int>(state->value)));
}

TEST_F(SpinFieldTest, TheRepeatPeriodAdvancesOnlyWithTheSteps) {
  const SpinArrows a = Arrows();
  const POINT up = Centre(a.upper), off{up.x, a.lower.bottom + 30};
  PressArrow(up);
  ASSERT_EQ(state->value, 1.0);
  ASSERT_EQ(state->repeatInterval, 500);
  Tick(off);  // 500 ms later, off the arrow: no step, and the period stays
  EXPECT_EQ(state->value, 1.0);
  EXPECT_EQ(state->repeatInterval, 500);
  Tick(off);
  EXPECT_EQ(state->repeatInterval, 500);
  Tick(up);  // back on: the second step, then the fast period
  EXPECT_EQ(state->value, 2.0);
  EXPECT_EQ(state->repeatInterval, 100);
  Release(spin, up.x, up.y);
}

// Whether the repeat timer was running when a step came (it is put back as it was).
std::vector<int> g_repeatTimerAtStep;
WNDPROC g_spinProc = nullptr;
LRESULT CALLBACK StepProbe(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_VSCROLL && LOWORD(wParam) == SB_LINEUP) {
    const bool running = ::KillTimer(w, kSpinRepeatTimer) != 0;
    g_repeatTimerAtStep.push_back(running ? GetSpinFieldState(w)->repeatInterval : 0);
    if (running) ::SetTimer(w, kSpinRepeatTimer, static_cast<UINT>(GetSpinFieldState(w)->repeatInterval), nullptr);
  }
  return ::CallWindowProcA(g_spinProc, w, message, wParam, lParam);
}

TEST_F(SpinFieldTest, TheRepeatTimerRunsBeforeAStepSetsTheNoticeTimer) {
  // Both run 500 ms after the press: the repeat tick, set first, comes first and restarts the
  // notice timer, so a held arrow gives no notice until it rests.
  g_repeatTimerAtStep.clear();
  g_spinProc =
      reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(spin, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(StepProbe)));
  const POINT up = Centre(Arrows().upper);
  PressArrow(up);
  Tick(up);
  Tick(up);
  Release(spin, up.x, up.y);
  ::SetWindowLongPtrA(spin, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_spinProc));
  EXPECT_EQ(g_repeatTimerAtStep, (std::vector<int>{500, 100, 100}));
  EXPECT_EQ(ChangeNotices(), 1);  // at the release
}

TEST_F(SpinFieldTest, StepsStayInRangeAndUnitZeroShowsWholeNumbers) {
  SetDlgSpinRange(dialog.Handle(), kSpin, -10, 10);
  SetDlgSpinValue(dialog.Handle(), kSpin, -2.7);
  EXPECT_EQ(Text(), "-2");
  // The text drops the fraction, but the stored value keeps it as long as nothing has been typed.
  EXPECT_EQ(GetDlgSpinValue(dialog.Handle(), kSpin), -2.7);
  SetDlgSpinValue(dialog.Handle(), kSpin, 9);
  ::SendMessageA(spin, WM_VSCROLL, MAKEWPARAM(SB_LINEUP, 4), 0);
  // 9 is one step below the maximum, so the upward step ends at 10.
  EXPECT_EQ(state->value, 10.0);
  EXPECT_EQ(ChangeNotices(), 0);  // after the pause
  ::SendMessageA(spin, WM_TIMER, kSpinNoticeTimer, 0);
  // The timer message is sent by hand, in place of waiting for the pause to run out.
  EXPECT_EQ(ChangeNotices(), 1);
  SetDlgSpinNotices(dialog.Handle(), kSpin, kSpinNoticeEveryStep, 0);
  ::SendMessageA(spin, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
  EXPECT_EQ(state->value, 9.0);
  // In this mode the step is announced at once, without the timer: one notice from before and one
  // now.
  EXPECT_EQ(ChangeNotices(), 2);
  // Ranges for unit 0 stay inside the int range; only scale 1 is taken.
  SetDlgSpinRange(dialog.Handle(), kSpin, -1e20, 1e20);
  EXPECT_EQ(state->maximum, 2147483647.0);
  // A refused scale returns 0 and leaves the old one in force, as the last check shows.
  EXPECT_EQ(SetDlgSpinScale(dialog.Handle(), kSpin, 0.0), 0);
  EXPECT_EQ(SetDlgSpinScale(dialog.Handle(), kSpin, 10.0), 0);
  EXPECT_EQ(SetDlgSpinScale(dialog.Handle(), kSpin, 1.0), 1);
  EXPECT_EQ(state->scale, 1.0);
  // Missing controls do nothing.
  SetDlgSpinValue(dialog.Handle(), kOther, 5);
  EXPECT_EQ(GetDlgSpinValue(dialog.Handle(), 999), 0.0);
}

TEST_F(SpinFieldTest, TypingAnnouncesEachKeyAndTheTypedNumberIsTheStart) {
  SetDlgSpinNotices(dialog.Handle(), kSpin, 0, 1);
  ::SendMessageA(state->edit, WM_CHAR, '4', 1);
  ::SendMessageA(state->edit, WM_CHAR, '2', 1);
  EXPECT_EQ(Text(), "42");
  // The last argument above turns on a notice for each typed character, so two characters give
  // two.
  EXPECT_EQ(ChangeNotices(), 2);
  EXPECT_EQ(state->textChanged, 1);
  // Leaving the edit: the text stays as typed, the leave notice follows.
  ::SendMessageA(spin, WM_COMMAND, MAKEWPARAM(kSpinEditId, EN_KILLFOCUS), reinterpret_cast<LPARAM>(state->edit));
  EXPECT_EQ(Text(), "42");
  // The edit tells its parent that it lost the focus, and the field passes this on to the dialog
  // under its own code.
  EXPECT_EQ(CountNotices(WM_COMMAND, kSpin, kSpinLeaveNotice), 1);
  // An arrow step starts from the typed number.
  ::SendMessageA(spin, WM_VSCROLL, MAKEWPARAM(SB_LINEUP, 0), 0);
  // Text typed by the user is newer than the stored value, so the step has to read the 42 first;
  // stepping from the stored value would lose it.
  EXPECT_EQ(state->value, 43.0);
  EXPECT_EQ(Text(), "43");
  // Text that does not parse becomes the maximum when the edit is left.
  ::SetWindowTextA(state->edit, "");
  ::SendMessageA(spin, WM_COMMAND, MAKEWPARAM(kSpinEditId, EN_KILLFOCUS), reinterpret_cast<LPARAM>(state->edit));
  // An empty field counts as unreadable and gives the maximum, not 0 or the last value.
  EXPECT_EQ(state->value, 100.0);
  EXPECT_EQ(Text(), "100");
}

TEST_F(SpinFieldTest, TheEditRefusesCharactersTheUnitHasNoUseFor) {
  ::SetWindowTextA(state->edit, "");
  // With unit 0 and a minimum of 0, the digit is the one character of the five that gets in.
  for (char c : std::string("a-.,7")) ::SendMessageA(state->edit, WM_CHAR, static_cast<WPARAM>(c), 1);
  EXPECT_EQ(Text(), "7");
  // A minimum below zero is what makes the minus sign acceptable.
  SetDlgSpinRange(dialog.Handle(), kSpin, -1, 100);
  ::SetWindowTextA(state->edit, "");
  ::SendMessageA(state->edit, WM_CHAR, '-', 1);
  EXPECT_EQ(Text(), "-");
  SetDlgSpinUnit(dialog.Handle(), kSpin, 3, 0.0, 0);
  ::SetWindowTextA(state->edit, "");
  for (char c : std::string(".,")) ::SendMessageA(state->edit, WM_CHAR, static_cast<WPARAM>(c), 1);
  EXPECT_EQ(Text(), ".,");
}

TEST_F(SpinFieldTest, DraggingTheStripStepsByTheDistance) {
  const SpinArrows a = Arrows();
  const POINT mid = Centre(a.strip);
  // Half the strip's height is the distance for one step, and at least one pixel, so that a very
  // flat strip does not divide by zero.
  const int h = std::max((a.strip.bottom - a.strip.top) / 2, 1);
  SetDlgSpinValue(dialog.Handle(), kSpin, 50);
  Press(spin, mid.x, mid.y);
  EXPECT_EQ(state->dragging, 1);
  EXPECT_EQ(::GetCapture(), spin);
  const int y0 = mid.y;
  // The target is a multiple of h above the start: with y0 = 22 and h = 4 it is 22 - 4 - 2 = 16.
  // From there, moves by whole multiples of h give exact step counts.
  Move(spin, mid.x, y0 - h - (y0 % h));  // far enough to cross one boundary at least
  const double one = state->value;
  EXPECT_GT(one, 50.0);
  Move(spin, mid.x, y0 - h - (y0 % h) - 3 * h);
  EXPECT_EQ(state->value, one + 3);
  // Moving back down takes two of the three steps back, so the value follows the pointer in both
  // directions.
  Move(spin, mid.x, y0 - h - (y0 % h) - h);
  EXPECT_EQ(state->value, one + 1);
  Release(spin, mid.x, mid.y);
  EXPECT_EQ(state->tracking, 0);
  // The drag changed the value three times and is announced once, at the release.
  EXPECT_EQ(ChangeNotices(), 1);
}

TEST_F(SpinFieldTest, LosingTheCaptureEndsTrackingAndStopsTheRepeat) {
  const POINT up = Centre(Arrows().upper);
  Press(spin, up.x, up.y);
  Tick(up);
  ASSERT_EQ(state->tracking, 1);
  ::SetCapture(dialog.Item(kOther));
  EXPECT_EQ(state->tracking, 0);
  EXPECT_FALSE(::KillTimer(spin, kSpinRepeatTimer));
  EXPECT_EQ(ChangeNotices(), 1);
  ::ReleaseCapture();
  const double v = state->value;
  // A timer message that was already waiting can still arrive after the timer is stopped; without
  // tracking it must not step.
  Tick(up);
  EXPECT_EQ(state->value, v);
}

TEST_F(SpinFieldTest, HidingRepaintsTheParentUnderIt) {
  RECT update, item;
  ASSERT_NO_FATAL_FAILURE(HideInShownDialog(kSpinFieldClassName, &update, &item));
  // The repaint has to reach one pixel beyond the field on all four sides, or traces of its border
  // could stay on the dialog.
  EXPECT_LE(update.left, item.left - 1);
  EXPECT_LE(update.top, item.top - 1);
  EXPECT_GE(update.right, item.right + 1);
  EXPECT_GE(update.bottom, item.bottom + 1);
}

}  // namespace
