// The spin field: an edit box for one number with two stacked arrow buttons and a drag strip
// between them. The value is a double in [minimum, maximum], a plain integer (unit 0) or a
// measurement in one of the units. Changes reach the owner as edit-style WM_COMMAND notices.
#pragma once

#include <windows.h>

#include <cstdint>

#include "services/units.h"

extern const char kSpinFieldClassName[];
constexpr uint32_t kSpinDragCursorId = 20496;
constexpr UINT kSpinRepeatTimer = 1;
constexpr UINT kSpinNoticeTimer = 976;
constexpr int kSpinEditId = 1;
// Notices (the edit's own codes): focus gained, focus lost, value changed.
constexpr int kSpinFocusNotice = 0x100, kSpinLeaveNotice = 0x200, kSpinChangeNotice = 0x300;
// noticeFlags bit 0: announce every step at once, not only after the pause.
constexpr int32_t kSpinNoticeEveryStep = 0x1;

struct SpinFieldState {
  double value = 0.0;
  double resolution = 0.0;
  double minimum = 0.0;
  double maximum = 100.0;
  int32_t step = 1;
  UnitCode unitCode = 0;
  int32_t decimals = 0;
  HWND edit = nullptr;
  int32_t textChanged = 0;
  int32_t noticeFlags = 0;
  int32_t announceTyping = 1;
  int32_t announceFocus = 0;
  int32_t tracking = 0;
  int32_t arrow = 0;  // 0 upper (increase), 1 lower
  int32_t repeatInterval = 0;
  int32_t dragging = 0;
  POINT dragPoint{};
  RECT pressedRect{};
  int32_t overPressed = 0;
  double scale = 1.0;
};

ATOM RegisterSpinFieldClass(HINSTANCE instance);
void UnregisterSpinFieldClass(HINSTANCE instance);
LRESULT CALLBACK SpinFieldWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK SpinEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam);

void SetSpinValue(SpinFieldState* state, double value);
int ParseSpinText(HWND edit, UnitCode unitCode, double resolution, double minimum, double maximum, double scale,
                  double* out);
void CommitSpinText(HWND window);
void OnSpinScroll(SpinFieldState* state, HWND window, int code, int count);

// The owner's value: written with its text (typed text forgotten), and read from the typed
// text first when that changed.
void PutSpinValue(SpinFieldState* state, double value);
double ReadSpinValue(SpinFieldState* state);

// The state behind a spin field window (null for other windows).
SpinFieldState* GetSpinFieldState(HWND spinField);

// Dialog side: each does nothing when the dialog has no spin field with that id.
void SetDlgSpinRange(HWND dialog, int controlId, double minimum, double maximum);
void SetDlgSpinUnit(HWND dialog, int controlId, UnitCode unitCode, double resolution, int32_t decimals);
// 1 when the scale is taken: only 1.0 until another meaning is defined.
int SetDlgSpinScale(HWND dialog, int controlId, double scale);
void SetDlgSpinNotices(HWND dialog, int controlId, int32_t noticeFlags, int32_t announceFocus);
void SetDlgSpinValue(HWND dialog, int controlId, double value);
// The value, read from the typed text first when it changed (0 for a missing control).
double GetDlgSpinValue(HWND dialog, int controlId);
