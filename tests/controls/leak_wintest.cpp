#include "tests/controls/control_fixture.h"

#include "controls/shared_gdi_set.h"
#include "framework/gdi_testing.h"

namespace {

using namespace controls_test;

DWORD GdiObjects() { return ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS); }

// A dialog of every new control, painted, clicked, dragged and closed.
void UseEveryNewControl() {
  TestDialog dialog;
  dialog.Add(kRampSliderClassName, 0x90, 4, 4, 120, 16, 1)
      .Add(kRampSliderClassName, 0x01, 130, 4, 16, 60, 2)
      .Add(kSpinFieldClassName, 0, 4, 24, 60, 14, 3)
      .Add(kTabStripClassName, 0, 4, 44, 120, 40, 4)
      .Add("Button", 0, 10, 60, 40, 14, 5, "page")
      .Add(kDirectionViewClassName, 0, 4, 90, 60, 60, 6)
      .Add(kDirectionViewClassName, WS_CLIPCHILDREN | 1, 70, 90, 60, 60, 7);
  ASSERT_NE(dialog.Create(160, 160), nullptr);
  AddDlgTab(dialog.Handle(), 4, "One", 0, 5, 5);
  for (int id = 1; id <= 7; ++id) PaintControl(dialog.Item(id));
  for (int id : {1, 2, 3, 4, 6, 7}) {
    HWND w = dialog.Item(id);
    Press(w, 20, 10);
    Move(w, 30, 20);
    Release(w, 30, 20);
  }
  Press(dialog.Item(7), 30, 30);
  Move(dialog.Item(7), 40, 35);
  ::SendMessageA(dialog.Item(7), WM_COMMAND, MAKEWPARAM(kModeButtonId, BN_CLICKED), 0);
  PaintControl(dialog.Item(7));
  // The dialog closes with a drag still under way.
}

TEST(ControlLeaks, ClosingADialogLeavesNoGdiObjectOrDcBehind) {
  EnsureControls();
  UseEveryNewControl();  // the first run loads what stays for the module's life (cursors, thumb)
  const DWORD before = GdiObjects();
  const int caches = GetBitmapCacheUseCount();
  const long objects = FrameworkGdiObjectCount(), dcs = FrameworkDcCount();
  UseEveryNewControl();
  EXPECT_EQ(FrameworkGdiObjectCount(), objects);
  EXPECT_EQ(FrameworkDcCount(), dcs);
  EXPECT_EQ(g_SharedGdiSet.useCount, 0);
  EXPECT_EQ(g_SharedGdiSet.blackPen.GetSafeHandle(), nullptr);
  EXPECT_EQ(g_SharedGdiSet.cachedBitmaps, 0u);
  EXPECT_EQ(GetBitmapCacheUseCount(), caches);
  // Where the system counts a process's GDI objects, it must agree.
  if (before != 0) {
    EXPECT_EQ(GdiObjects(), before);
  }
  // The counts do see the objects of a live view.
  TestDialog open;
  open.Add(kDirectionViewClassName, 0, 4, 4, 60, 60, 6);
  ASSERT_NE(open.Create(70, 70), nullptr);
  EXPECT_GT(FrameworkGdiObjectCount(), objects);
  Press(open.Item(6), 10, 10);
  EXPECT_GT(FrameworkDcCount(), dcs);
}

}  // namespace
