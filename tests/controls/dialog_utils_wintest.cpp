/*
 * Runs the dialog helpers against a real dialog with two items and records help calls instead of
 * opening a help window. SetUp creates the dialog, empties the record and puts RecordHelp in place
 * of the current help function; TearDown puts the former one back. The help tests then compare a
 * helper's return value with what reached the record, since a message can count as handled
 * although no help was shown.
 */
#include "tests/controls/control_fixture.h"

#include "controls/dialog_utils.h"
#include "framework/handle.h"
#include "resources/controls_ids.h"

namespace {

using namespace controls_test;

struct HelpCall {
  HWND window;
  std::string file;
  UINT command;
  ULONG_PTR data;
};
std::vector<HelpCall> g_helpCalls;

BOOL WINAPI RecordHelp(HWND window, LPCSTR file, UINT command, ULONG_PTR data) {
  // The file name is copied, so the record outlives the caller's buffer, and null becomes an empty
  // string. The data value is kept as it came and may be a pointer.
  g_helpCalls.push_back({window, file != nullptr ? file : "", command, data});
  return TRUE;
}

class DialogUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog.Add("Button", BS_PUSHBUTTON, 10, 10, 40, 14, 101, "One").Add("Static", 0, 10, 30, 40, 10, 102, "Two");
    ASSERT_NE(dialog.Create(100, 60), nullptr);
    g_helpCalls.clear();
    previous = SetWinHelpFunction(RecordHelp);
  }
  void TearDown() override { SetWinHelpFunction(previous); }
  TestDialog dialog;
  WinHelpFunction previous = nullptr;
};

TEST_F(DialogUtilsTest, ItemRectangleInDialogCoordinates) {
  RECT r{-1, -1, -1, -1};
  ASSERT_EQ(GetDlgItemRect(dialog.Handle(), 101, &r), 1);
  // Left 10 plus width 40 gives 50, top 10 plus height 14 gives 24. MapDialogRect converts these
  // dialog units with the dialog's own font, so the expected pixels hold whatever font is in use.
  RECT units{10, 10, 50, 24};
  ::MapDialogRect(dialog.Handle(), &units);
  EXPECT_EQ(r.left, units.left);
  EXPECT_EQ(r.top, units.top);
  EXPECT_EQ(r.right, units.right);
  EXPECT_EQ(r.bottom, units.bottom);
  // An unknown item id must give 0 and leave the caller's rectangle as it was.
  RECT untouched{1, 2, 3, 4};
  EXPECT_EQ(GetDlgItemRect(dialog.Handle(), 999, &untouched), 0);
  EXPECT_EQ(untouched.left, 1);
  EXPECT_EQ(untouched.bottom, 4);
}

TEST_F(DialogUtilsTest, HelpTableIsUsedInPlace) {
  HGLOBAL resource = nullptr;
  const uint32_t* table = LoadHelpIdTable(g_ModuleInstance, IDH_CONTROL_GALLERY, &resource);
  ASSERT_NE(table, nullptr);
  EXPECT_NE(resource, nullptr);
  EXPECT_EQ(table[0], 101u);
  EXPECT_EQ(table[1], 20101u);
  // The table is a row of id and topic pairs closed by a pair of zeros, so a pair ends the count
  // only when both halves are 0.
  int pairs = 0;
  while (table[2 * pairs] != 0 || table[2 * pairs + 1] != 0) ++pairs;
  EXPECT_EQ(pairs, 3);
  EXPECT_EQ(LoadHelpIdTable(g_ModuleInstance, 4711, &resource), nullptr);
}

TEST_F(DialogUtilsTest, ItemHelpGoesToWinHelpWithTheTable) {
  HELPINFO info{};
  info.cbSize = sizeof info;
  info.hItemHandle = dialog.Item(101);
  EXPECT_EQ(ShowDialogItemHelp(g_ModuleInstance, "relievo.hlp", dialog.Handle(), &info, IDH_CONTROL_GALLERY), 1);
  ASSERT_EQ(g_helpCalls.size(), 1u);
  EXPECT_EQ(g_helpCalls[0].window, dialog.Item(101));
  EXPECT_EQ(g_helpCalls[0].file, "relievo.hlp");
  EXPECT_EQ(g_helpCalls[0].command, static_cast<UINT>(HELP_WM_HELP));
  // For this command the data is the address of the table, and index 1 is the topic paired with
  // item 101.
  EXPECT_EQ(reinterpret_cast<const uint32_t*>(g_helpCalls[0].data)[1], 20101u);
  // Without a table the message still counts as handled and nothing is shown.
  EXPECT_EQ(ShowDialogItemHelp(g_ModuleInstance, "relievo.hlp", dialog.Handle(), &info, 4711), 1);
  EXPECT_EQ(g_helpCalls.size(), 1u);
}

TEST_F(DialogUtilsTest, ContextHelpOnlyInsideTheClientArea) {
  POINT inside{5, 5};
  ::ClientToScreen(dialog.Handle(), &inside);
  // The message packs two 16-bit screen coordinates into one value; the WORD casts keep the low
  // bits of a negative coordinate on a second monitor.
  const LPARAM packed = MAKELPARAM(static_cast<WORD>(inside.x), static_cast<WORD>(inside.y));
  EXPECT_EQ(ShowContextMenuHelp(g_ModuleInstance, "a.hlp", dialog.Handle(), packed, IDH_CONTROL_GALLERY), 1);
  ASSERT_EQ(g_helpCalls.size(), 1u);
  EXPECT_EQ(g_helpCalls[0].command, static_cast<UINT>(HELP_CONTEXTMENU));
  EXPECT_EQ(g_helpCalls[0].window, dialog.Handle());
  // Shift+F10 gives (-1, -1): outside, so the dialog passes the message on.
  EXPECT_EQ(ShowContextMenuHelp(g_ModuleInstance, "a.hlp", dialog.Handle(), static_cast<LPARAM>(0xFFFFFFFFu),
                                IDH_CONTROL_GALLERY),
            0);
  EXPECT_EQ(ShowContextMenuHelp(g_ModuleInstance, "a.hlp", dialog.Handle(), packed, 4711), 1);
  EXPECT_EQ(g_helpCalls.size(), 1u);
}

TEST_F(DialogUtilsTest, HelpTopicByNumber) {
  EXPECT_EQ(ShowHelpContext("c:\\help\\relievo.hlp", dialog.Handle(), 4001), 1);
  ASSERT_EQ(g_helpCalls.size(), 1u);
  EXPECT_EQ(g_helpCalls[0].command, static_cast<UINT>(HELP_CONTEXT));
  EXPECT_EQ(g_helpCalls[0].data, 4001u);
  EXPECT_EQ(g_helpCalls[0].file, "c:\\help\\relievo.hlp");
}

TEST_F(DialogUtilsTest, ScreenColourCount) {
  const WindowDC screen(nullptr);
  const int bits = ::GetDeviceCaps(screen, BITSPIXEL) * ::GetDeviceCaps(screen, PLANES);
  if (bits >= 24) {
    // 2 to the power 24. A 32-bit screen gives the same count, as its extra byte adds no colours.
    EXPECT_EQ(GetDisplayColorCount(), 16777216u);
  } else {
    EXPECT_GE(GetDisplayColorCount(), 2u);
  }
}

// Runs inside the menu's own message loop. The timer is stopped first so that it fires once, then
// the open menu is closed.
VOID CALLBACK CloseMenu(HWND, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(nullptr, id);
  ::EndMenu();
}

TEST_F(DialogUtilsTest, PopupMenuPassesItsArgumentsOn) {
  HMENU menu = ::CreatePopupMenu();
  ::AppendMenuA(menu, MF_STRING, 1, "First");
  // Must start before the menu opens, because the call below does not return until the menu
  // closes. With no window, SetTimer picks the id itself and returns it.
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, CloseMenu);
  const int result = ShowPopupMenu(menu, TPM_RETURNCMD, 10, 10, 0, dialog.Handle(), nullptr);
  ::KillTimer(nullptr, timer);
  EXPECT_EQ(result, 0);  // closed without a choice
  ::DestroyMenu(menu);
}

}  // namespace
