// Pictures for people to look at (relievo-host gallery OUTDIR), with the named parts of each
// that a test looks at, and what the gallery's pictures share: windows left to settle on the
// screen and copied from it, and the hand-over to the host.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

struct GalleryArea {
  std::string name;
  RECT rect;  // in the picture
};

struct GalleryPicture {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgb;  // rows top first, 3 bytes a pixel
  std::vector<GalleryArea> areas;
};

// The area of that name, or null.
const GalleryArea* FindGalleryArea(const GalleryPicture& picture, const std::string& name);

// Dispatches the thread's messages for ms milliseconds.
void PumpMessagesFor(DWORD ms);
// Lets the screen show window, then has it and its children paint themselves again.
void SettleWindow(HWND window);
// The window's client area as the screen shows it: the frame and caption are the window manager's.
bool CopyClientFromScreen(HWND window, GalleryPicture& picture);
// child's client rectangle inset by inset on every side, in window's client coordinates.
RECT ChildClientArea(HWND window, HWND child, int inset);

// The gallery's exports: fills rgb when capacity holds the whole picture and returns 1;
// otherwise writes only the size and returns 0.
int HandOverPicture(const GalleryPicture& picture, unsigned char* rgb, int capacity, int* width, int* height);
