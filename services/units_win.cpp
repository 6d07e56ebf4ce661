/*
 * Fills a dialog control with unit names, reads back the chosen unit and selects one, all through
 * window messages. GetSelectedUnit uses the control's selected position as an index into units, so
 * it needs the array that filled the list, in the order shown. SelectUnitInList goes by text
 * instead, so its name-form flags must match those of the fill.
 */
#include <windows.h>

#include "services/units.h"
#include "services/units_lists.h"

namespace {
// Flags 8 a combo box, else 16 a list box, else 32 a text control.
enum ListKind { kNoList, kCombo, kListBox, kText };

ListKind KindOf(uint32_t flags) {
  return (flags & 8) ? kCombo : (flags & 16) ? kListBox : (flags & 32) ? kText : kNoList;
}

// The list functions' name form: bit 1 form 0, else bit 2 form 1, else form 2.
uint32_t NameFlags(uint32_t flags) { return (flags & 1) ? 1 : (flags & 2) ? 2 : 4; }

int UnitCountOf(const UnitCode* units) {
  int n = 0;
  while (units && units[n] != -1) ++n;
  return n;
}
}  // namespace

// Clears the list first, so a second fill replaces the entries instead of adding to them. A text
// control shows just the first unit, and an array with no units leaves its text as it was.
void FillUnitList(HWND dialog, int controlId, const UnitCode* units, uint32_t flags) {
  HWND control = GetDlgItem(dialog, controlId);
  if (!control || !units) return;
  switch (KindOf(flags)) {
    case kCombo:
      SendMessageA(control, CB_RESETCONTENT, 0, 0);
      for (const UnitCode* u = units; *u != -1; ++u)
        SendMessageA(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(GetUnitName(*u, NameFlags(flags))));
      break;
    case kListBox:
      SendMessageA(control, LB_RESETCONTENT, 0, 0);
      for (const UnitCode* u = units; *u != -1; ++u)
        SendMessageA(control, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(GetUnitName(*u, NameFlags(flags))));
      break;
    case kText:
      if (*units != -1) SetWindowTextA(control, GetUnitName(*units, NameFlags(flags)));
      break;
    case kNoList: break;
  }
}

// Gives 0 for a null or empty array. A missing control or a text control leaves index at 0 and so
// gives the first unit.
UnitCode GetSelectedUnit(HWND dialog, int controlId, const UnitCode* units, uint32_t flags) {
  if (!units) return 0;
  int count = UnitCountOf(units);
  if (count == 0) return 0;
  HWND control = GetDlgItem(dialog, controlId);
  LRESULT index = 0;
  switch (KindOf(flags)) {
    case kCombo: index = control ? SendMessageA(control, CB_GETCURSEL, 0, 0) : 0; break;
    case kListBox: index = control ? SendMessageA(control, LB_GETCURSEL, 0, 0) : 0; break;
    default: break;
  }
  // Nothing selected (-1) or a list longer than the units: the first unit.
  if (index < 0 || index >= count) index = 0;
  return units[index];
}

void SelectUnitInList(HWND dialog, int controlId, uint32_t flags, UnitCode unit) {
  HWND control = GetDlgItem(dialog, controlId);
  if (!control) return;
  // An exact match: FINDSTRING matches prefixes ("pc" would find "pc;pt").
  const char* name = GetUnitName(unit, NameFlags(flags));
  switch (KindOf(flags)) {
    case kCombo: {
      // A start of -1 searches the list from its top. Without a match the old selection stays.
      LRESULT i = SendMessageA(control, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
      if (i != CB_ERR) SendMessageA(control, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
      break;
    }
    case kListBox: {
      LRESULT i = SendMessageA(control, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
      if (i != LB_ERR) SendMessageA(control, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
      break;
    }
    default: break;
  }
}
