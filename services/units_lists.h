// Unit lists in dialogs: combo boxes (flags 8), list boxes (16) or a text control (32),
// named in form 0 (flags 1), 1 (flags 2) or 2. units ends with -1.
#pragma once

#include <windows.h>

#include <cstdint>

#include "services/units.h"

void FillUnitList(HWND dialog, int controlId, const UnitCode* units, uint32_t flags);
UnitCode GetSelectedUnit(HWND dialog, int controlId, const UnitCode* units, uint32_t flags);
void SelectUnitInList(HWND dialog, int controlId, uint32_t flags, UnitCode unit);
