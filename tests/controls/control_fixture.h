// What the control tests under Wine share: the module's start-up for the controls, pinned
// system colours, dialogs built from in-memory templates, a parent that records every
// notice, and pictures of a control's painting compared with stored reference PNGs.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "controls/angle_dial.h"
#include "controls/arrow_button.h"
#include "controls/direction_panel.h"
#include "controls/direction_view.h"
#include "controls/ramp_slider.h"
#include "controls/spin_field.h"
#include "controls/tab_strip.h"
#include "controls/dialog_template.h"
#include "controls/dialog_utils.h"
#include "controls/drawing_kit.h"
#include "controls/slider.h"
#include "framework/offscreen_dib.h"
#include "controls/module_controls.h"
#include "services/module_instance.h"
#include "tests/support/classic_colors.h"
#include "tests/support/png_file.h"
#include "tests/support/reference_picture.h"

namespace controls_test {

inline void EnsureControls() {
  static bool ready = false;
  if (ready) return;
  ready = true;
  g_ModuleInstance = g_ClassInstance = ::GetModuleHandleA(nullptr);
  PinClassicColors();
  CreateControlBrushesAndFonts();
  for (int i = 0; i < kControlClassCount; ++i) kControlClassTable[i].registerClass(g_ClassInstance);
}

struct Notice {
  UINT message;
  int id;
  int code;
  HWND from;
};

inline std::vector<Notice>& Notices() {
  static std::vector<Notice> notices;
  return notices;
}

inline INT_PTR CALLBACK RecordingDialogProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && lParam != 0) {
    Notices().push_back({message, LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)});
  } else if (message == WM_HSCROLL || message == WM_VSCROLL) {
    // id: the value of SB_THUMBTRACK (the high word, signed), code: the scroll code.
    Notices().push_back(
        {message, static_cast<int16_t>(HIWORD(wParam)), LOWORD(wParam), reinterpret_cast<HWND>(lParam)});
  } else if (message == WM_KEYDOWN) {
    Notices().push_back({message, 0, static_cast<int>(wParam), nullptr});
  } else if (message == WM_NOTIFY) {
    const NMHDR* n = reinterpret_cast<const NMHDR*>(lParam);
    Notices().push_back({message, static_cast<int>(n->idFrom), static_cast<int>(n->code), n->hwndFrom});
  }
  return FALSE;
}

inline int CountNotices(UINT message, int id, int code) {
  int n = 0;
  for (const Notice& notice : Notices()) n += notice.message == message && notice.id == id && notice.code == code;
  return n;
}

inline int CountNotices(UINT message, int id) {
  int n = 0;
  for (const Notice& notice : Notices()) n += notice.message == message && notice.id == id;
  return n;
}

// A modeless hidden dialog built from an in-memory template in dialog units, with the classic
// font. Hidden: without a window manager, Wine waits for every visible top-level window it destroys.
class TestDialog {
 public:
  TestDialog& Add(const char* className, DWORD style, int x, int y, int cx, int cy, int id, const char* text = "") {
    template_.Add(className, style, x, y, cx, cy, id, text);
    return *this;
  }

  // visible costs about two seconds at the end: Wine waits for a window manager that is not there.
  HWND Create(int cx, int cy, bool visible = false) {
    EnsureControls();
    template_.SetSize(cx, cy);
    if (visible) template_.SetStyle(WS_POPUP | WS_VISIBLE);
    Notices().clear();
    dialog_ =
        ::CreateDialogIndirectParamA(g_ModuleInstance, reinterpret_cast<const DLGTEMPLATE*>(template_.Words().data()),
                                     nullptr, RecordingDialogProc, 0);
    return dialog_;
  }

  HWND Item(int id) const { return ::GetDlgItem(dialog_, id); }
  HWND Handle() const { return dialog_; }
  ~TestDialog() {
    if (dialog_ != nullptr) ::DestroyWindow(dialog_);
  }

 private:
  DialogTemplate template_{WS_POPUP, 0, 0};
  HWND dialog_ = nullptr;
};

// Shows a dialog holding one control of the class, hides the control and reads the rectangle
// left to repaint in the dialog and the control's own. Call under ASSERT_NO_FATAL_FAILURE.
inline void HideInShownDialog(const char* className, RECT* update, RECT* item) {
  TestDialog shown;
  shown.Add(className, 0, 4, 4, 60, 30, 500);
  ASSERT_NE(shown.Create(80, 40, true), nullptr);
  ::UpdateWindow(shown.Handle());
  ::ValidateRect(shown.Handle(), nullptr);
  ::ShowWindow(shown.Item(500), SW_HIDE);
  *update = {};
  ASSERT_TRUE(::GetUpdateRect(shown.Handle(), update, FALSE));
  GetDlgItemRect(shown.Handle(), 500, item);
}

inline LPARAM Point(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

inline void Press(HWND w, int x, int y) { ::SendMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, Point(x, y)); }
inline void Move(HWND w, int x, int y) { ::SendMessageA(w, WM_MOUSEMOVE, MK_LBUTTON, Point(x, y)); }
inline void Release(HWND w, int x, int y) { ::SendMessageA(w, WM_LBUTTONUP, 0, Point(x, y)); }
inline void Key(HWND w, WPARAM key) {
  ::SendMessageA(w, WM_KEYDOWN, key, 1);
  ::SendMessageA(w, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
}

inline std::string WindowText(HWND w) {
  char text[64] = {};
  ::GetWindowTextA(w, text, sizeof text);
  return text;
}

// A 24-bit picture of what dc-painting code draws over a face-coloured background.
template <class Paint>
RgbPicture PaintPicture(int width, int height, Paint paint) {
  OffscreenDib sheet(width, height);
  const RECT all{0, 0, width, height};
  ::FillRect(sheet.Dc(), &all, ::GetSysColorBrush(COLOR_BTNFACE));
  paint(sheet.Dc());
  RgbPicture picture;
  picture.width = width;
  picture.height = height;
  picture.rgb = sheet.RgbPixels();
  return picture;
}

// The control's own painting (through WM_PRINTCLIENT) of its client area.
inline RgbPicture PaintControl(HWND control) {
  RECT client;
  ::GetClientRect(control, &client);
  return PaintPicture(client.right, client.bottom, [&](HDC dc) {
    ::SendMessageA(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  });
}

inline uint32_t PixelAt(const RgbPicture& p, int x, int y) {
  const uint8_t* q = &p.rgb[(static_cast<size_t>(y) * p.width + x) * 3];
  return RGB(q[0], q[1], q[2]);
}

// Pictures sit side by side on a face-grey sheet, with a gap between them.
inline RgbPicture SideBySide(const std::vector<RgbPicture>& pictures, int gap = 4) {
  RgbPicture sheet;
  for (const RgbPicture& p : pictures) {
    sheet.width += p.width + gap;
    sheet.height = std::max(sheet.height, p.height + 2 * gap);
  }
  sheet.width += gap;
  sheet.rgb.assign(static_cast<size_t>(sheet.width) * sheet.height * 3, 192);
  int x0 = gap;
  for (const RgbPicture& p : pictures) {
    for (int y = 0; y < p.height; ++y) {
      std::memcpy(&sheet.rgb[((static_cast<size_t>(y) + gap) * sheet.width + x0) * 3],
                  &p.rgb[static_cast<size_t>(y) * p.width * 3], static_cast<size_t>(p.width) * 3);
    }
    x0 += p.width + gap;
  }
  return sheet;
}

// Compares with tests/controls/reference/NAME.png; RELIEVO_UPDATE_REFERENCES=1 writes the
// picture instead (then look at it before keeping it).
inline void ExpectMatchesReference(const RgbPicture& picture, const std::string& name) {
  ::ExpectMatchesReference(picture, RELIEVO_SOURCE_DIR "/tests/controls/reference", name);
}

}  // namespace controls_test
