/*
 * Lets a window finish painting, copies its client area off the screen into RGB rows and hands the
 * result to a caller's buffer. Call SettleWindow before CopyClientFromScreen, since the copy takes
 * whatever the screen shows at that moment. Messages are pumped on the calling thread, so its
 * windows keep repainting during the waits.
 */
#include "framework/gallery_picture.h"

#include <cstring>

#include "framework/handle.h"
#include "framework/offscreen_dib.h"

const GalleryArea* FindGalleryArea(const GalleryPicture& picture, const std::string& name) {
  for (const GalleryArea& a : picture.areas)
    if (a.name == name) return &a;
  return nullptr;
}

void PumpMessagesFor(DWORD ms) {
  // Unsigned subtraction from this start survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10
  // is 32 ms.
  const DWORD start = GetTickCount();
  do {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    Sleep(10);
  } while (GetTickCount() - start < ms);
}

void SettleWindow(HWND window) {
  PumpMessagesFor(300);
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  PumpMessagesFor(100);
  GdiFlush();
}

bool CopyClientFromScreen(HWND window, GalleryPicture& picture) {
  RECT r;
  GetClientRect(window, &r);
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&r), 2);
  picture.width = r.right - r.left;
  picture.height = r.bottom - r.top;
  if (picture.width <= 0 || picture.height <= 0) return false;
  OffscreenDib sheet(picture.width, picture.height);
  if (!sheet.Ok()) return false;
  WindowDC screen(nullptr);
  // A blinking caret would make the picture depend on the moment it is taken.
  HideCaret(nullptr);
  const BOOL copied = BitBlt(sheet.Dc(), 0, 0, picture.width, picture.height, screen, r.left, r.top, SRCCOPY);
  ShowCaret(nullptr);
  if (!copied) return false;
  picture.rgb = sheet.RgbPixels();
  return true;
}

RECT ChildClientArea(HWND window, HWND child, int inset) {
  RECT r{};
  if (!child) return r;
  GetClientRect(child, &r);
  MapWindowPoints(child, window, reinterpret_cast<POINT*>(&r), 2);
  InflateRect(&r, -inset, -inset);
  return r;
}

int HandOverPicture(const GalleryPicture& picture, unsigned char* rgb, int capacity, int* width, int* height) {
  if (width) *width = picture.width;
  if (height) *height = picture.height;
  // A negative capacity is tested before the cast, which would turn it into a huge size. A 10 x 4
  // picture needs 120 bytes.
  if (!rgb || capacity < 0 || static_cast<size_t>(capacity) < picture.rgb.size()) return 0;
  std::memcpy(rgb, picture.rgb.data(), picture.rgb.size());
  return 1;
}
