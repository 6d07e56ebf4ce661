/*
 * Sends mouse and key messages to two arrow buttons in a hidden dialog and checks the commands,
 * the mouse capture and the painting. A button's flags sit in its window data at offset 0, where
 * SetDlgArrowButtonFlags puts them. A press normally holds the capture until the release, which
 * sends WM_COMMAND if the pointer is back on the button; with the flags 0x34 the press itself
 * sends it.
 */
#include "tests/controls/control_fixture.h"

namespace {

using namespace controls_test;

constexpr int kBare = 301, kText = 302;

class ArrowButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog.Add(kArrowButtonClassName, 0, 4, 4, 14, 12, kBare)
        .Add(kArrowButtonClassName, 0, 24, 4, 60, 14, kText, "Menu");
    ASSERT_NE(dialog.Create(100, 24), nullptr);
    Notices().clear();
  }
  HWND Button(int id) { return dialog.Item(id); }
  TestDialog dialog;
};

TEST_F(ArrowButtonTest, StartsAsAnUpArrow) {
  EXPECT_EQ(::GetWindowLongPtrA(Button(kBare), 0), 1);
  SetDlgArrowButtonFlags(dialog.Handle(), kText, 0x34);
  EXPECT_EQ(::GetWindowLongPtrA(Button(kText), 0), 0x34);
  SetDlgArrowButtonFlags(dialog.Handle(), 999, 0x34);  // a missing button is no error
}

TEST_F(ArrowButtonTest, PressDragAndRelease) {
  HWND b = Button(kBare);
  struct Step {
    UINT message;
    int x, y;
    // The running total after this message, counted from the start of the table, not the commands
    // this one message sent.
    int commands;
    bool captured;
  };
  const Step offAndBack[] = {{WM_LBUTTONDOWN, 5, 5, 0, true},
                             {WM_MOUSEMOVE, 500, 5, 0, true},
                             {WM_MOUSEMOVE, 5, 5, 0, true},
                             {WM_LBUTTONUP, 5, 5, 1, false}};
  const Step offAndUp[] = {
      {WM_LBUTTONDOWN, 5, 5, 0, true}, {WM_MOUSEMOVE, 500, 5, 0, true}, {WM_LBUTTONUP, 500, 5, 0, false}};
  auto run = [&](const Step* steps, size_t n) {
    // The second table expects no command at all, so the one sent in the first must be gone.
    Notices().clear();
    for (size_t i = 0; i < n; ++i) {
      ::SendMessageA(b, steps[i].message, steps[i].message == WM_LBUTTONUP ? 0 : MK_LBUTTON,
                     Point(steps[i].x, steps[i].y));
      EXPECT_EQ(CountNotices(WM_COMMAND, kBare), steps[i].commands) << i;
      EXPECT_EQ(::GetCapture() == b, steps[i].captured) << i;
    }
  };
  run(offAndBack, std::size(offAndBack));
  run(offAndUp, std::size(offAndUp));
}

TEST_F(ArrowButtonTest, FireOnPressSendsOneCommandBeforeTheRelease) {
  HWND b = Button(kText);
  SetDlgArrowButtonFlags(dialog.Handle(), kText, 0x34);
  Press(b, 5, 5);
  EXPECT_EQ(CountNotices(WM_COMMAND, kText), 1);
  // The command has already gone out, so the press keeps no capture and the release below adds
  // nothing.
  EXPECT_EQ(::GetCapture(), nullptr);
  Release(b, 5, 5);
  EXPECT_EQ(CountNotices(WM_COMMAND, kText), 1);
}

TEST_F(ArrowButtonTest, SpaceClicksWithoutAPressedLook) {
  HWND b = Button(kBare);
  const RgbPicture before = PaintControl(b);
  ::SendMessageA(b, WM_KEYDOWN, VK_SPACE, 1);
  EXPECT_EQ(CountNotices(WM_COMMAND, kBare), 1);
  EXPECT_EQ(Notices()[0].from, b);
  // The key is sent without a key-up, so a pressed look that waited for the release would still
  // show here.
  EXPECT_EQ(PaintControl(b), before);
  ::SendMessageA(b, WM_KEYDOWN, VK_RETURN, 1);
  EXPECT_EQ(CountNotices(WM_COMMAND, kBare), 1);
}

// The dialog's loop queues the key's character before the key reaches the button; a menu
// that the command opens must not find it.
TEST_F(ArrowButtonTest, SpaceTakesItsOwnCharacterBeforeTheCommand) {
  HWND b = Button(kText);
  ::PostMessageA(b, WM_CHAR, ' ', 1);
  ::SendMessageA(b, WM_KEYDOWN, VK_SPACE, 1);
  EXPECT_EQ(CountNotices(WM_COMMAND, kText), 1);
  MSG left;
  // No message loop runs in this test, so the posted blank would still be queued unless the button
  // had taken it out.
  EXPECT_FALSE(::PeekMessageA(&left, b, WM_CHAR, WM_CHAR, PM_REMOVE));
  ::SendMessageA(b, WM_KEYUP, VK_SPACE, static_cast<LPARAM>(0xC0000001u));
  EXPECT_EQ(CountNotices(WM_COMMAND, kText), 1);
}

TEST_F(ArrowButtonTest, CancelAndLostCaptureShowItRaisedWithoutACommand) {
  HWND b = Button(kBare);
  ::SetFocus(nullptr);
  // The picture to compare with is taken without the focus. The focus is cleared again before the
  // last comparison, as a focus mark would make the pictures differ.
  const RgbPicture raised = PaintControl(b);
  Press(b, 5, 5);
  EXPECT_NE(PaintControl(b), raised);
  ::SendMessageA(b, WM_CANCELMODE, 0, 0);
  EXPECT_EQ(::GetCapture(), nullptr);
  Press(b, 5, 5);
  ::SetCapture(dialog.Handle());
  ::ReleaseCapture();
  ::SetFocus(nullptr);
  EXPECT_EQ(PaintControl(b), raised);
  Release(b, 5, 5);
  EXPECT_EQ(CountNotices(WM_COMMAND, kBare), 0);
}

TEST_F(ArrowButtonTest, Painting) {
  HWND bare = Button(kBare), text = Button(kText);
  SetDlgArrowButtonFlags(dialog.Handle(), kText, 0x34);
  ::SetFocus(nullptr);
  std::vector<RgbPicture> pictures;
  for (uint32_t arrow = 1; arrow <= 4; ++arrow) {
    SetDlgArrowButtonFlags(dialog.Handle(), kBare, arrow);
    pictures.push_back(PaintControl(bare));
  }
  pictures.push_back(PaintControl(text));
  ::SetFocus(text);
  const RgbPicture focused = PaintControl(text);
  pictures.push_back(focused);
  // With 0x34 a press is over at once, as tested above; the flags change first so that the next
  // picture is taken between press and release.
  SetDlgArrowButtonFlags(dialog.Handle(), kText, 0x24);
  Press(text, 5, 5);
  pictures.push_back(PaintControl(text));
  Release(text, 5, 5);
  ::EnableWindow(text, FALSE);
  const RgbPicture disabled = PaintControl(text);
  pictures.push_back(disabled);
  ::EnableWindow(bare, FALSE);
  pictures.push_back(PaintControl(bare));
  ::EnableWindow(text, TRUE);
  ::EnableWindow(bare, TRUE);
  // The stored reference holds the pictures in the order they were pushed, so adding or moving one
  // calls for a new reference.
  ExpectMatchesReference(SideBySide(pictures), "arrow_button");
}

}  // namespace
