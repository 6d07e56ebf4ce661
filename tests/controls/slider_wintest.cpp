/*
 * Drives real slider windows in a dialog with sent messages and checks the value, the text of the
 * number box, the pixels and the notices the dialog receives. SetUp builds four sliders, which
 * differ in their styles, and empties the notice list, so each test counts from zero. Input goes
 * through the Press, Move, Release and Key helpers or straight to the window procedure; results
 * are read back through the dialog-side functions or from the slider's state. Reading a value
 * through GetDlgSliderValue is itself an action: it takes over text waiting in the number box.
 */
#include "tests/controls/control_fixture.h"

#include <algorithm>
#include <string>

#include "controls/dialog_utils.h"

namespace {

using namespace controls_test;

constexpr int kBoxed = 101, kPlain = 102, kVertical = 103, kStepTicks = 104;

class SliderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog.Add(kSliderClassName, kSliderBoxAfter, 4, 4, 120, 16, kBoxed)
        .Add(kSliderClassName, kSliderNoBoxRoom, 4, 24, 120, 16, kPlain)
        .Add(kSliderClassName, kSliderVertical | kSliderBoxAfter | kSliderNoTicks, 130, 4, 20, 80, kVertical)
        .Add(kSliderClassName, kSliderNoBoxRoom | kSliderTickEveryStep, 4, 44, 120, 16, kStepTicks);
    // The tests use the child windows without checking them again, so a dialog that fails to open
    // must stop the test here.
    ASSERT_NE(dialog.Create(160, 90), nullptr);
    Notices().clear();
  }
  HWND Slider(int id) { return dialog.Item(id); }
  // The number box is the slider's first child window; a slider without a box gives null.
  HWND Box(int id) { return ::GetWindow(Slider(id), GW_CHILD); }
  SliderState* State(int id) { return GetSliderState(Slider(id)); }
  POINT ThumbCentre(int id) {
    // A control's own style bits are the low 16 bits of the window style, and the layout code
    // expects just those. The centre is in client coordinates and holds only until the value,
    // range or size changes, so tests ask for it after SetDlgSlider.
    const KitRect t = SliderThumbRect(State(id)->v, ::GetWindowLongA(Slider(id), GWL_STYLE) & 0xFFFF);
    return {(t.left + t.right) / 2, (t.top + t.bottom) / 2};
  }
  TestDialog dialog;
};

TEST_F(SliderTest, StartsWithItsDefaultsAndShowsTheValue) {
  EXPECT_EQ(GetDlgSliderValue(dialog.Handle(), kBoxed), 50);
  ASSERT_NE(Box(kBoxed), nullptr);
  EXPECT_EQ(WindowText(Box(kBoxed)), "50");
  EXPECT_EQ(Box(kPlain), nullptr);
  // The slider claims the arrow keys, which the dialog would otherwise use to move the focus, and
  // nothing else.
  EXPECT_EQ(::SendMessageA(Slider(kBoxed), WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
}

TEST_F(SliderTest, DialogSideFunctionsIgnoreMissingAndForeignControls) {
  SetDlgSlider(dialog.Handle(), 999, 0, 10, 1, 5);
  SetDlgSliderTicks(dialog.Handle(), 999, 1);
  // A missing control reads as 0, which a caller cannot tell from a slider standing at 0.
  EXPECT_EQ(GetDlgSliderValue(dialog.Handle(), 999), 0);
  // The number box is an edit: its window word is no slider state.
  EXPECT_EQ(GetSliderState(Box(kBoxed)), nullptr);
}

TEST_F(SliderTest, SetDlgSliderNormalises) {
  SetDlgSlider(dialog.Handle(), kBoxed, 3, 100, 0, 200);
  EXPECT_EQ(State(kBoxed)->v.step, 1);
  EXPECT_EQ(GetDlgSliderValue(dialog.Handle(), kBoxed), 100);
  EXPECT_EQ(WindowText(Box(kBoxed)), "100");
  SetDlgSlider(dialog.Handle(), kBoxed, 50, 10, 1, 30);
  EXPECT_EQ(GetDlgSliderValue(dialog.Handle(), kBoxed), 10);
  // Setting a slider from code sends no notice, so a dialog can fill its controls without being
  // told of changes it made itself.
  EXPECT_TRUE(Notices().empty());
}

TEST_F(SliderTest, WideRangesWidenTheNumberBox) {
  RECT before;
  ::GetWindowRect(Box(kBoxed), &before);
  const int trackBefore = State(kBoxed)->v.track.right;
  // The longest text grows from "100" to "-100000". The right edge of the box stays in place and
  // the box grows to the left, at the cost of the track.
  SetDlgSlider(dialog.Handle(), kBoxed, -100000, 100000, 1, 0);
  RECT after;
  ::GetWindowRect(Box(kBoxed), &after);
  EXPECT_GT(after.right - after.left, before.right - before.left);
  EXPECT_EQ(after.right, before.right);
  EXPECT_LT(State(kBoxed)->v.track.right, trackBefore);
}

// The box is sized in the font it shows its text in, also once the dialog's own font is on.
TEST_F(SliderTest, NumberBoxHoldsTheWidestValueInItsFont) {
  // The font has to be in place before the ranges are set, because each SetDlgSlider call below is
  // expected to size the box for the font in use at that moment.
  ApplyDialogFont(dialog.Handle(), g_ClassInstance, 1);
  HWND box = Box(kBoxed);
  const HFONT font = reinterpret_cast<HFONT>(::SendMessageA(box, WM_GETFONT, 0, 0));
  ASSERT_EQ(font, GetControlFont());
  struct Range {
    int32_t min, max;
  };
  // The widest text is not always the maximum: in -5..5 it is the minimum, because of its sign.
  // Every value of a range is therefore measured.
  for (const Range& r : {Range{3, 30}, Range{0, 100}, Range{1, 9}, Range{-5, 5}, Range{-100, 100}, Range{0, 1000}}) {
    SetDlgSlider(dialog.Handle(), kBoxed, r.min, r.max, 1, r.min);
    HDC dc = ::GetDC(box);
    HGDIOBJ saved = ::SelectObject(dc, font);
    int widest = 0;
    for (int32_t v = r.min; v <= r.max; ++v) {
      const std::string text = std::to_string(v);
      SIZE size{};
      ::GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
      widest = std::max(widest, static_cast<int>(size.cx));
    }
    ::SelectObject(dc, saved);
    ::ReleaseDC(box, dc);
    // The edit's margins take their part of the client area.
    RECT client;
    ::GetClientRect(box, &client);
    // The low word holds the left margin and the high word the right one, in pixels.
    const LRESULT margins = ::SendMessageA(box, EM_GETMARGINS, 0, 0);
    EXPECT_LE(widest + LOWORD(margins) + HIWORD(margins), client.right - client.left) << r.min << ".." << r.max;
    // The track gives the box its room.
    RECT frame;
    ::GetWindowRect(box, &frame);
    ::MapWindowPoints(nullptr, Slider(kBoxed), reinterpret_cast<POINT*>(&frame), 2);
    // The track is kept in the slider's client coordinates, so the frame of the box had to be
    // mapped from the screen before the two can be compared.
    EXPECT_LE(State(kBoxed)->v.track.right, frame.left) << r.min << ".." << r.max;
  }
}

TEST_F(SliderTest, KeysStepClampAndNotifyOnRelease) {
  HWND s = Slider(kPlain);
  SetDlgSlider(dialog.Handle(), kPlain, 0, 100, 10, 95);
  struct Step {
    WPARAM key;
    // The steps run on from each other, starting at 95: up two steps to the limit 100, down two to
    // 80, Home to 0, and so on. Left at 0 changes nothing and still brings its one notice.
    int value;
  } steps[] = {{VK_PRIOR, 100}, {VK_NEXT, 80},  {VK_HOME, 0},  {VK_LEFT, 0},
               {VK_UP, 10},     {VK_RIGHT, 20}, {VK_DOWN, 10}, {VK_END, 100}};
  for (const Step& step : steps) {
    Notices().clear();
    Key(s, step.key);
    EXPECT_EQ(GetDlgSliderValue(dialog.Handle(), kPlain), step.value) << step.key;
    EXPECT_EQ(CountNotices(WM_COMMAND, kPlain), 1) << step.key;
  }
  ASSERT_FALSE(Notices().empty());
  // The list was emptied before the last key, so this entry belongs to End. It carries code 0 and
  // names the slider as its sender.
  EXPECT_EQ(Notices()[0].code, 0);
  EXPECT_EQ(Notices()[0].from, s);
}

TEST_F(SliderTest, TabEnterAndEscapeGoToTheDialog) {
  HWND s = Slider(kPlain);
  for (WPARAM key : {VK_TAB, VK_RETURN, VK_ESCAPE}) {
    Notices().clear();
    ::SendMessageA(s, WM_KEYDOWN, key, 1);
    // The key-down message itself is recorded, with the key as its code, and no value notice
    // beside it. This lets the dialog act on the key as its default button or Cancel would need.
    ASSERT_EQ(Notices().size(), 1u);
    EXPECT_EQ(Notices()[0].message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(Notices()[0].code, static_cast<int>(key));
  }
  // From the number box too.
  Notices().clear();
  ::SendMessageA(Box(kBoxed), WM_KEYDOWN, VK_ESCAPE, 1);
  ASSERT_EQ(Notices().size(), 1u);
  EXPECT_EQ(Notices()[0].code, VK_ESCAPE);
  EXPECT_EQ(GetDlgSliderValue(dialog.Handle(), kPlain), 50);
}

TEST_F(SliderTest, DragWithStepTenGivesMultiplesOfTen) {
  HWND s = Slider(kPlain);
  SetDlgSlider(dialog.Handle(), kPlain, 0, 100, 10, 50);
  const POINT c = ThumbCentre(kPlain);
  Press(s, c.x, c.y);
  // The capture keeps the moves coming once the pointer leaves the slider, as it does at x = 5000
  // below.
  EXPECT_EQ(::GetCapture(), s);
  EXPECT_EQ(State(kPlain)->v.tracking, 1);
  EXPECT_EQ(GetDlgSliderValue(dialog.Handle(), kPlain), 50);  // a press on the thumb changes nothing
  EXPECT_EQ(CountNotices(WM_COMMAND, kPlain), 0);
  // The offsets 0, 7, ... 56 make nine moves; the first does not move the pointer at all and
  // counts too.
  for (int x = c.x; x < c.x + 60; x += 7) {
    Move(s, x, c.y);
    EXPECT_EQ(GetDlgSliderValue(dialog.Handle(), kPlain) % 10, 0);
  }
  EXPECT_EQ(CountNotices(WM_COMMAND, kPlain), 9);  // one per move, changed or not
  Move(s, 5000, c.y);
  EXPECT_EQ(GetDlgSliderValue(dialog.Handle(), kPlain), 100);
  Release(s, 5000, c.y);
  EXPECT_EQ(::GetCapture(), nullptr);
  EXPECT_EQ(State(kPlain)->v.tracking, 0);
  // Nine moves, the far move and the release: 9 + 1 + 1 = 11.
  EXPECT_EQ(CountNotices(WM_COMMAND, kPlain), 11);
  // After the release a move is only the pointer passing over, and the value stays at 100.
  Move(s, c.x, c.y);
  EXPECT_EQ(GetDlgSliderValue(dialog.Handle(), kPlain), 100);
}

TEST_F(SliderTest, PressBesideTheThumbMovesTowardIt) {
  HWND s = Slider(kPlain);
  SetDlgSlider(dialog.Handle(), kPlain, 0, 100, 1, 50);
  const POINT c = ThumbCentre(kPlain);
  Press(s, c.x + 40, c.y);
  const int32_t after = GetDlgSliderValue(dialog.Handle(), kPlain);
  EXPECT_GT(after, 50);
  // A press beside the thumb changes the value at once and is announced at once, unlike a press on
  // the thumb.
  EXPECT_EQ(CountNotices(WM_COMMAND, kPlain), 1);
  Release(s, c.x + 40, c.y);
  // The first press has to be released before the second one can count as new. By now the thumb
  // stands further right, so x = 1 is on its other side.
  Press(s, 1, c.y);
  EXPECT_LT(GetDlgSliderValue(dialog.Handle(), kPlain), after);
  Release(s, 1, c.y);
}

TEST_F(SliderTest, LosingTheCaptureEndsTheDrag) {
  HWND s = Slider(kPlain);
  const POINT c = ThumbCentre(kPlain);
  Press(s, c.x, c.y);
  ASSERT_EQ(::GetCapture(), s);
  Notices().clear();
  ::SetCapture(dialog.Handle());  // a menu or a message box takes the mouse
  // Windows tells the old owner about the lost capture before SetCapture returns, so the state can
  // be checked right away. The notice that a release would have brought is sent now, since no
  // release will come.
  EXPECT_EQ(State(kPlain)->v.tracking, 0);
  EXPECT_EQ(CountNotices(WM_COMMAND, kPlain), 1);
  ::ReleaseCapture();
  Move(s, c.x + 50, c.y);
  EXPECT_EQ(GetDlgSliderValue(dialog.Handle(), kPlain), 50);
}

TEST_F(SliderTest, VerticalSliderHasMaxAtTheTop) {
  HWND s = Slider(kVertical);
  const SliderState* st = State(kVertical);
  const int x = (st->v.track.left + st->v.track.right) / 2;
  // The thumb stands in the middle, so this press lands beside it; the moves that follow drag it
  // all the same.
  Press(s, x, st->v.track.top + 1);
  // The pointer may be far outside the track: 100 pixels above its top reads as the maximum, 100
  // below its bottom as the minimum.
  Move(s, x, st->v.track.top - 100);
  EXPECT_EQ(GetDlgSliderValue(dialog.Handle(), kVertical), 100);
  Move(s, x, st->v.track.bottom + 100);
  EXPECT_EQ(GetDlgSliderValue(dialog.Handle(), kVertical), 0);
  Release(s, x, 0);
}

TEST_F(SliderTest, TypedNumbers) {
  HWND box = Box(kBoxed);
  SetDlgSlider(dialog.Handle(), kBoxed, 10, 100, 1, 50);
  // Changing the text alone does not move the slider; the key release does. The top two bits of
  // the message parameter mark a release of a key that was down, as the keyboard would send it.
  auto type = [&](const char* text) {
    Notices().clear();
    ::SetWindowTextA(box, text);
    ::SendMessageA(box, WM_KEYUP, '0', static_cast<LPARAM>(0xC0000001u));
  };
  // Key releases: the value as the slider holds it, without a read that would take the text.
  const auto held = [&] { return State(kBoxed)->v.value; };
  type("1");  // on the way to 15
  EXPECT_EQ(held(), 50);
  // A number still below the minimum 10 is left in the box, so that the next digit can follow it.
  EXPECT_EQ(WindowText(box), "1");
  EXPECT_EQ(CountNotices(WM_COMMAND, kBoxed), 0);
  type("15");
  EXPECT_EQ(held(), 15);
  EXPECT_EQ(CountNotices(WM_COMMAND, kBoxed), 1);
  EXPECT_EQ(Notices()[0].from, Slider(kBoxed));
  // No further digit could bring 150 back into range, so the value and the text both go to the
  // limit.
  type("150");
  EXPECT_EQ(held(), 100);
  EXPECT_EQ(WindowText(box), "100");
  type("999999999999999");
  EXPECT_EQ(held(), 100);
  type("x");  // reads as 0, below min: still being typed
  EXPECT_EQ(held(), 100);
  EXPECT_EQ(WindowText(box), "x");
  // Tab's release is not taken; leaving the box takes what it shows.
  ::SetWindowTextA(box, "77");
  ::SendMessageA(box, WM_KEYUP, VK_TAB, static_cast<LPARAM>(0xC0000001u));
  EXPECT_EQ(held(), 100);
  ::SendMessageA(box, WM_KILLFOCUS, 0, 0);
  EXPECT_EQ(held(), 77);
  EXPECT_EQ(WindowText(box), "77");
}

// Enter, Tab or OK while the last digit's key is still down: no key release has come, and the
// value read is still what the box shows.
TEST_F(SliderTest, ATypedNumberCountsBeforeItsKeyIsReleased) {
  HWND box = Box(kBoxed);
  SetDlgSlider(dialog.Handle(), kBoxed, 0, 100, 1, 5);
  ::SetWindowTextA(box, "58");
  Notices().clear();
  EXPECT_EQ(GetDlgSliderValue(dialog.Handle(), kBoxed), 58);
  // The read found 58 in the box, stored it and announced it. A dialog that reads the value inside
  // its own notice handler must expect this.
  EXPECT_EQ(CountNotices(WM_COMMAND, kBoxed), 1);
  EXPECT_EQ(GetDlgSliderValue(dialog.Handle(), kBoxed), 58);  // taken once
  EXPECT_EQ(CountNotices(WM_COMMAND, kBoxed), 1);
  ::SetWindowTextA(box, "500");
  EXPECT_EQ(GetDlgSliderValue(dialog.Handle(), kBoxed), 100);
  // A read can also rewrite the box when the number had to be limited.
  EXPECT_EQ(WindowText(box), "100");
  // The focus leaving (a click elsewhere, Tab) takes it too.
  ::SetWindowTextA(box, "42");
  ::SendMessageA(box, WM_KILLFOCUS, 0, 0);
  EXPECT_EQ(State(kBoxed)->v.value, 42);
}

TEST_F(SliderTest, NumberBoxHandsPagingKeysToTheSlider) {
  HWND box = Box(kBoxed);
  SetDlgSlider(dialog.Handle(), kBoxed, 0, 100, 5, 50);
  ::SendMessageA(box, WM_KEYDOWN, VK_UP, 1);
  // Up moves by the slider's step of 5 even though the focus is in the box, and the text follows.
  EXPECT_EQ(GetDlgSliderValue(dialog.Handle(), kBoxed), 55);
  EXPECT_EQ(WindowText(box), "55");
  ::SendMessageA(box, WM_KEYDOWN, VK_HOME, 1);
  EXPECT_EQ(GetDlgSliderValue(dialog.Handle(), kBoxed), 0);
  ::SendMessageA(box, WM_KEYDOWN, VK_LEFT, 1);  // stays with the edit for the caret
  EXPECT_EQ(GetDlgSliderValue(dialog.Handle(), kBoxed), 0);
}

TEST_F(SliderTest, FocusGoesToTheBoxAndEnablingFollows) {
  ::SetFocus(Slider(kBoxed));
  // A slider with a box passes the focus on to it, so asking Windows for the focus never gives the
  // slider itself here.
  EXPECT_EQ(::GetFocus(), Box(kBoxed));
  ::EnableWindow(Slider(kBoxed), FALSE);
  // Windows does not change the enabled state of child windows with their parent's, so the slider
  // has to pass it on.
  EXPECT_FALSE(::IsWindowEnabled(Box(kBoxed)));
  ::EnableWindow(Slider(kBoxed), TRUE);
  EXPECT_TRUE(::IsWindowEnabled(Box(kBoxed)));
}

// The dots of a disabled or dragged thumb fall on its face only; its outline, the point
// included, stays as the enabled thumb draws it.
TEST_F(SliderTest, ADottedThumbKeepsItsOutline) {
  for (int id : {kPlain, kVertical}) {
    SCOPED_TRACE(id);
    SetDlgSlider(dialog.Handle(), id, 0, 100, 1, 50);
    const RgbPicture plain = PaintControl(Slider(id));
    ::EnableWindow(Slider(id), FALSE);
    const RgbPicture dotted = PaintControl(Slider(id));
    ::EnableWindow(Slider(id), TRUE);
    // A changed pixel that had the button face colour before is a dot on the face; one of another
    // colour belonged to the outline and must not occur.
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    int dots = 0, outline = 0;
    for (int y = 0; y < plain.height; ++y)
      for (int x = 0; x < plain.width; ++x) {
        if (PixelAt(plain, x, y) == PixelAt(dotted, x, y)) continue;
        ++dots;
        outline += PixelAt(plain, x, y) != face;
      }
    // Without a least number of dots the outline check would also pass for a thumb that is not
    // dotted at all.
    EXPECT_GT(dots, 4);
    EXPECT_EQ(outline, 0);
  }
}

TEST_F(SliderTest, HidingRepaintsTheParentWhereTheSliderWas) {
  RECT update, item;
  // If the helper fails, the two rectangles are never filled in, so the test has to stop before
  // comparing them.
  ASSERT_NO_FATAL_FAILURE(HideInShownDialog(kSliderClassName, &update, &item));
  EXPECT_LE(update.left, item.left);
  EXPECT_GE(update.bottom, item.bottom);
}

TEST_F(SliderTest, TickCounts) {
  EXPECT_EQ(GetSliderTickCount(State(kPlain), 0), 11);
  SetDlgSlider(dialog.Handle(), kPlain, 0, 5, 1, 2);
  EXPECT_LT(GetSliderTickCount(State(kPlain), 0), 2);
  SetDlgSlider(dialog.Handle(), kStepTicks, 0, 20, 5, 10);
  // Ticks at 0, 5, 10, 15 and 20: 20 / 5 + 1 = 5.
  EXPECT_EQ(GetSliderTickCount(State(kStepTicks), kSliderTickEveryStep), 5);
}

TEST_F(SliderTest, Painting) {
  SetDlgSlider(dialog.Handle(), kPlain, 0, 100, 1, 30);
  SetDlgSlider(dialog.Handle(), kStepTicks, 0, 20, 5, 15);
  SetDlgSlider(dialog.Handle(), kVertical, 0, 100, 1, 70);
  const RgbPicture normal = PaintControl(Slider(kPlain));
  const RgbPicture stepTicks = PaintControl(Slider(kStepTicks));
  const RgbPicture vertical = PaintControl(Slider(kVertical));
  ::EnableWindow(Slider(kPlain), FALSE);
  const RgbPicture disabled = PaintControl(Slider(kPlain));
  ::EnableWindow(Slider(kPlain), TRUE);
  // The slider has to be enabled again before it is pressed. Pressing the thumb at its centre
  // leaves the value at 30, so this picture can be compared with the disabled one pixel by pixel.
  const POINT c = ThumbCentre(kPlain);
  Press(Slider(kPlain), c.x, c.y);
  // The picture has to be taken between press and release, while the slider is tracking.
  const RgbPicture dragging = PaintControl(Slider(kPlain));
  Release(Slider(kPlain), c.x, c.y);
  EXPECT_EQ(dragging, disabled);  // both dot the thumb
  EXPECT_NE(normal, disabled);
  ExpectMatchesReference(SideBySide({normal, disabled, stepTicks, vertical}), "slider");
}

}  // namespace
