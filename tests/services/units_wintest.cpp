/*
 * Checks on real Windows controls how unit lists are filled, selected and read back. The fixture
 * builds a parent window with a combo box, a list box and a text control, and the functions reach
 * them by control id. Their flag argument joins the kind of control, 8, 16 or 32, with the form of
 * the names, and must match the control it is used on.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "services/units_lists.h"
#include "services_bed.h"

namespace {
class UnitListsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseServiceTexts();
    // Created without WS_VISIBLE, so nothing appears on screen. For the child windows the menu
    // argument carries the control id.
    dialog_ = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(dialog_, nullptr);
    CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 100, 100, dialog_,
                    reinterpret_cast<HMENU>(kCombo), nullptr, nullptr);
    CreateWindowExA(0, "LISTBOX", "", WS_CHILD, 0, 0, 100, 100, dialog_, reinterpret_cast<HMENU>(kList), nullptr,
                    nullptr);
    CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 100, 20, dialog_, reinterpret_cast<HMENU>(kText), nullptr,
                    nullptr);
  }
  // Destroying the parent also destroys its child controls.
  void TearDown() override { DestroyWindow(dialog_); }

  std::string Item(int id, UINT message, int index) {
    // Zeroed, so a message that fails and writes nothing gives an empty string.
    char text[64] = {};
    SendDlgItemMessageA(dialog_, id, message, index, reinterpret_cast<LPARAM>(text));
    return text;
  }

  static constexpr int kCombo = 100, kList = 101, kText = 102;
  HWND dialog_ = nullptr;
};

// "pc" is a prefix of "pc;pt", listed first: a prefix search would pick the wrong one.
const UnitCode kUnits[] = {3, 5, 4, -1};

TEST_F(UnitListsTest, ComboBoxes) {
  FillUnitList(dialog_, kCombo, kUnits, 8 | 1);
  EXPECT_EQ(SendDlgItemMessageA(dialog_, kCombo, CB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(Item(kCombo, CB_GETLBTEXT, 0), "pc;pt");
  EXPECT_EQ(Item(kCombo, CB_GETLBTEXT, 1), "pc");
  EXPECT_EQ(GetSelectedUnit(dialog_, kCombo, kUnits, 8), 3);  // nothing selected: the first
  // No unit array is passed here: the entry is found by its name, so the form bits must be those
  // the list was filled with.
  SelectUnitInList(dialog_, kCombo, 8 | 1, 5);
  EXPECT_EQ(SendDlgItemMessageA(dialog_, kCombo, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(GetSelectedUnit(dialog_, kCombo, kUnits, 8), 5);
  SelectUnitInList(dialog_, kCombo, 8 | 1, 4);
  EXPECT_EQ(GetSelectedUnit(dialog_, kCombo, kUnits, 8), 4);
  FillUnitList(dialog_, kCombo, kUnits, 8 | 2);  // refilled, singular names
  EXPECT_EQ(Item(kCombo, CB_GETLBTEXT, 1), "pica");
  EXPECT_EQ(SendDlgItemMessageA(dialog_, kCombo, CB_GETCOUNT, 0, 0), 3);
  // With neither form bit set the plural names are used.
  FillUnitList(dialog_, kCombo, kUnits, 8);  // plural names
  EXPECT_EQ(Item(kCombo, CB_GETLBTEXT, 2), "points");
}

TEST_F(UnitListsTest, ListBoxesAndTextControls) {
  FillUnitList(dialog_, kList, kUnits, 16 | 1);
  EXPECT_EQ(SendDlgItemMessageA(dialog_, kList, LB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(GetSelectedUnit(dialog_, kList, kUnits, 16), 3);
  SelectUnitInList(dialog_, kList, 16 | 1, 5);
  EXPECT_EQ(GetSelectedUnit(dialog_, kList, kUnits, 16), 5);
  // A text control holds one name, that of the first unit, and GetSelectedUnit gives that unit
  // back.
  FillUnitList(dialog_, kText, kUnits, 32 | 2);
  char text[32];
  GetDlgItemTextA(dialog_, kText, text, sizeof text);
  EXPECT_STREQ(text, "pica and point");
  EXPECT_EQ(GetSelectedUnit(dialog_, kText, kUnits, 32), 3);
  // Without an array, or with one that starts with the end mark -1, there is no first unit to fall
  // back on and the result is 0.
  EXPECT_EQ(GetSelectedUnit(dialog_, kText, nullptr, 32), 0);
  const UnitCode none[] = {-1};
  EXPECT_EQ(GetSelectedUnit(dialog_, kCombo, none, 8), 0);
  FillUnitList(dialog_, 999, kUnits, 8);  // a missing control: nothing happens
  SelectUnitInList(dialog_, 999, 8, 4);
}
}  // namespace
