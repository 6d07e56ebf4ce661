// The handle owners, the off-screen picture and the control-class steps.
#include <windows.h>

#include <gtest/gtest.h>

#include <utility>

#include "framework/control_class.h"
#include "framework/handle.h"
#include "framework/offscreen_dib.h"

namespace {

// GetObjectType returns 0 for a handle GDI no longer knows, which tells a deleted object from a
// live one.
bool IsLive(HGDIOBJ object) { return ::GetObjectType(object) != 0; }

TEST(FrameworkHandle, AnOwnerReleasesItsHandleOnceWhereverItEnds) {
  HPEN pen = ::CreatePen(PS_SOLID, 0, RGB(1, 2, 3));
  HBRUSH brush = ::CreateSolidBrush(RGB(4, 5, 6));
  {
    OwnedPen owner(pen);
    EXPECT_EQ(owner.Get(), pen);
    EXPECT_TRUE(owner);
    // The move leaves one owner for the pen. Both owners end with the block, but the emptied one
    // has nothing left to release, so the pen is deleted once.
    OwnedPen moved(std::move(owner));
    EXPECT_FALSE(owner);
    EXPECT_EQ(static_cast<HPEN>(moved), pen);
    EXPECT_TRUE(IsLive(pen));

    OwnedBrush kept(brush);
    // Detach hands the raw brush back and empties the owner, so the end of the block must leave
    // this brush alive for the steps below.
    EXPECT_EQ(kept.Detach(), brush);
    EXPECT_FALSE(kept);
  }
  EXPECT_FALSE(IsLive(pen));
  EXPECT_TRUE(IsLive(brush));  // given up by Detach, so still ours

  OwnedBrush owner(brush);
  HBRUSH other = ::CreateSolidBrush(RGB(7, 8, 9));
  // Taking a different handle releases the one held before, so brush ends here while other becomes
  // owned.
  owner.Reset(other);
  EXPECT_FALSE(IsLive(brush));
  owner.Reset(other);  // the same handle again is kept, not released
  EXPECT_TRUE(IsLive(other));
  OwnedBrush assigned;
  assigned = std::move(owner);
  EXPECT_EQ(assigned.Get(), other);
  assigned.Reset();
  EXPECT_FALSE(IsLive(other));
}

TEST(FrameworkHandle, DeviceContextsAreDeletedOrGivenBackAsTheyWereMade) {
  HDC memory;
  {
    MemoryDC dc = NewMemoryDC();
    ASSERT_TRUE(dc);
    // The raw value is copied out so that the handle can still be queried after its owner has
    // gone.
    memory = dc;
    EXPECT_EQ(::GetObjectType(memory), static_cast<DWORD>(OBJ_MEMDC));
  }
  EXPECT_EQ(::GetObjectType(memory), 0u);

  HWND window = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 20, 20, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  {
    // The inner block gives the DC back while its window still exists; DestroyWindow comes after
    // it.
    WindowDC dc(window);
    ASSERT_TRUE(dc);
    EXPECT_EQ(::WindowFromDC(dc), window);
  }
  ::DestroyWindow(window);
}

TEST(FrameworkHandle, APaintEndsWithTheScope) {
  // WS_VISIBLE matters here: a hidden window gathers no update area, and the GetUpdateRect check
  // before the paint would fail.
  HWND window =
      ::CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 20, 20, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  ::InvalidateRect(window, nullptr, FALSE);
  ASSERT_TRUE(::GetUpdateRect(window, nullptr, FALSE));
  {
    // Beginning the paint validates the update area. The null rectangle above marked the whole
    // client area, which has no border to subtract, so the area reaches 20 on the right.
    const WindowPaint paint(window);
    EXPECT_EQ(::WindowFromDC(paint.Dc()), window);
    EXPECT_EQ(paint.Area().right, 20);
  }
  EXPECT_FALSE(::GetUpdateRect(window, nullptr, FALSE));
  ::DestroyWindow(window);
}

TEST(FrameworkHandle, ASelectionEndsWithTheScope) {
  MemoryDC dc = NewMemoryDC();
  HGDIOBJ before = ::GetCurrentObject(dc, OBJ_PEN);
  OwnedPen pen(::CreatePen(PS_SOLID, 0, RGB(9, 9, 9)));
  {
    // The selection is declared after the pen and in an inner block, so the old pen is back in the
    // DC before the owner deletes this one. GDI does not delete a pen that is still selected.
    const SelectedObject selected(dc, pen);
    EXPECT_EQ(::GetCurrentObject(dc, OBJ_PEN), pen.Get());
  }
  EXPECT_EQ(::GetCurrentObject(dc, OBJ_PEN), before);
  {
    const SelectedObject nothing(dc, nullptr);  // selects nothing and restores nothing
    EXPECT_EQ(::GetCurrentObject(dc, OBJ_PEN), before);
  }
}

TEST(FrameworkOffscreenDib, ReadsBackWhatWasDrawnTopRowFirst) {
  OffscreenDib sheet(5, 3);
  ASSERT_TRUE(sheet.Ok());
  EXPECT_EQ(sheet.Width(), 5);
  EXPECT_EQ(sheet.Height(), 3);
  OwnedBrush red(::CreateSolidBrush(RGB(255, 0, 0))), blue(::CreateSolidBrush(RGB(0, 0, 255)));
  const RECT all{0, 0, 5, 3}, top{0, 0, 5, 1};
  ::FillRect(sheet.Dc(), &all, blue);
  ::FillRect(sheet.Dc(), &top, red);
  ::SetPixelV(sheet.Dc(), 4, 2, RGB(10, 20, 30));
  // Words run row by row, so pixel (x, y) is at y * 5 + x: index 5 starts the second row, and the
  // single pixel at (4, 2) is at 2 * 5 + 4 = 14.
  const std::vector<uint32_t> words = sheet.PixelWords();
  ASSERT_EQ(words.size(), 15u);
  // The mask drops the top byte, which carries no colour. The order is the reverse of a COLORREF:
  // RGB(10, 20, 30) is 0x1E140A as a COLORREF but reads 0x0A141E here.
  EXPECT_EQ(words[0] & 0xFFFFFF, 0xFF0000u);  // blue in the low byte
  EXPECT_EQ(words[5] & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(words[14] & 0xFFFFFF, 0x0A141Eu);
  const std::vector<uint8_t> rgb = sheet.RgbPixels();
  // Three bytes a pixel with no padding between rows: 5 * 3 * 3 = 45, and the second row starts at
  // byte 15. Here red comes first, unlike in the words.
  ASSERT_EQ(rgb.size(), 45u);
  EXPECT_EQ((std::vector<uint8_t>(rgb.begin(), rgb.begin() + 3)), (std::vector<uint8_t>{255, 0, 0}));
  EXPECT_EQ((std::vector<uint8_t>(rgb.begin() + 15, rgb.begin() + 18)), (std::vector<uint8_t>{0, 0, 255}));
  EXPECT_EQ((std::vector<uint8_t>(rgb.end() - 3, rgb.end())), (std::vector<uint8_t>{10, 20, 30}));

  // A width of zero gives a sheet that is not Ok, and both readers then return empty vectors.
  OffscreenDib empty(0, 4);
  EXPECT_FALSE(empty.Ok());
  EXPECT_TRUE(empty.RgbPixels().empty());
  EXPECT_TRUE(empty.PixelWords().empty());
}

// The 7 is not zero, so finding it later proves that the record was constructed and not merely
// zeroed.
struct Counted {
  int value = 7;
};

// Globals, because the window procedures below are plain functions and have no other way to reach
// their class object. One class keeps a record per window, the other a bare 32-bit word.
ControlClass<Counted> g_recordClass{"RelievoTestRecordClass"};
ControlClass<uint32_t> g_wordClass{"RelievoTestWordClass"};

LRESULT CALLBACK RecordProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  // Returning -1 from WM_CREATE makes CreateWindowExA fail with null, so no window of this class
  // exists without its record.
  if (m == WM_CREATE) return g_recordClass.CreateState(w) != nullptr ? 0 : -1;
  if (m == WM_DESTROY) g_recordClass.DestroyState(w);
  return ::DefWindowProcA(w, m, wp, lp);
}

LRESULT CALLBACK WordProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  // The starting value 1 is what the test reads back before it stores 0x25.
  if (m == WM_CREATE) g_wordClass.SetWord(w, 1);
  return ::DefWindowProcA(w, m, wp, lp);
}

TEST(FrameworkControlClass, FindsOnlyItsOwnControlsAndTheirRecords) {
  HINSTANCE instance = ::GetModuleHandleA(nullptr);
  EXPECT_EQ(g_recordClass.Find(nullptr, 1), nullptr);  // not registered yet
  ASSERT_NE(g_recordClass.Register(instance, RecordProc, 0), 0);
  ASSERT_NE(g_wordClass.Register(instance, WordProc, CS_HREDRAW), 0);
  WNDCLASSA wc{};
  ASSERT_TRUE(::GetClassInfoA(instance, g_recordClass.Name(), &wc));
  EXPECT_EQ(wc.cbWndExtra, static_cast<int>(sizeof(LONG_PTR)));
  // A class background may be a system colour index plus one, cast to a brush handle, instead of a
  // real brush.
  EXPECT_EQ(wc.hbrBackground, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)));

  HWND parent = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  // For a child window the menu argument is its control id, the number that Find and ItemState
  // look up.
  HWND record = ::CreateWindowExA(0, g_recordClass.Name(), "", WS_CHILD, 0, 0, 10, 10, parent,
                                  reinterpret_cast<HMENU>(1), instance, nullptr);
  HWND word = ::CreateWindowExA(0, g_wordClass.Name(), "", WS_CHILD, 0, 0, 10, 10, parent, reinterpret_cast<HMENU>(2),
                                instance, nullptr);
  ASSERT_NE(record, nullptr);
  ASSERT_NE(word, nullptr);

  EXPECT_EQ(g_recordClass.Find(parent, 1), record);
  // Id 2 does exist under this parent, so a null result shows that Find compares the window class
  // as well as the id.
  EXPECT_EQ(g_recordClass.Find(parent, 2), nullptr);  // another class's window
  EXPECT_EQ(g_recordClass.Find(parent, 3), nullptr);  // no such item
  ASSERT_NE(g_recordClass.ItemState(parent, 1), nullptr);
  EXPECT_EQ(g_recordClass.ItemState(parent, 1)->value, 7);
  EXPECT_EQ(g_recordClass.ItemState(parent, 2), nullptr);
  EXPECT_EQ(g_recordClass.CheckedStateOf(word), nullptr);
  EXPECT_EQ(g_recordClass.CheckedStateOf(record), g_recordClass.StateOf(record));
  EXPECT_EQ(g_recordClass.StateOf(nullptr), nullptr);

  EXPECT_EQ(g_wordClass.Word(word), 1u);
  g_wordClass.SetWord(g_wordClass.Find(parent, 2), 0x25);
  EXPECT_EQ(g_wordClass.Word(word), 0x25u);

  ::DestroyWindow(record);
  ::DestroyWindow(word);
  ::DestroyWindow(parent);
  // Windows refuses to unregister a class that still has windows, so all of them are destroyed
  // first. Afterwards the atom is back to 0.
  g_recordClass.Unregister(instance);
  g_wordClass.Unregister(instance);
  EXPECT_EQ(g_recordClass.Atom(), 0);
  EXPECT_EQ(g_wordClass.Atom(), 0);
}

}  // namespace
