#include "controls/slider.h"

#include <initializer_list>

#include "controls/control_text.h"
#include "controls/control_window_win.h"
#include "controls/drawing_kit.h"
#include "controls/kit_shared_win.h"
#include "framework/control_class.h"

const char kSliderClassName[] = "RelievoSlider";

namespace {

ControlClass<SliderState> g_sliderClass{kSliderClassName};
WNDPROC g_editProc = nullptr;

uint32_t StyleOf(HWND window) { return static_cast<uint32_t>(::GetWindowLongA(window, GWL_STYLE)) & 0xFFFF; }
bool IsVertical(HWND window) { return (StyleOf(window) & kSliderVertical) != 0; }

void ComputeLayout(HWND window, SliderState* state, int32_t boxWidth, RECT* boxOut) {
  RECT client;
  ::GetClientRect(window, &client);
  SIZE base{};
  GetControlBaseUnits(&base);
  const SliderLayout layout = LayoutSlider(ToKitRect(client), StyleOf(window), base.cx, base.cy, boxWidth);
  ApplySliderLayout(state->v, layout);
  if (boxOut != nullptr) *boxOut = ToRect(layout.box);
}

RECT ThumbRect(HWND window, const SliderState* state) { return ToRect(SliderThumbRect(state->v, StyleOf(window))); }

void InvalidateThumb(HWND window, const SliderState* state) {
  const RECT thumb = ThumbRect(window, state);
  ::InvalidateRect(window, &thumb, FALSE);
  ::UpdateWindow(window);
}

// A horizontal slider's box takes the width its range needs and the track the rest.
// Number boxes are measured for three digits at least, so the boxes of a column of sliders
// with short ranges (3..30 beside 5..200) share one width and line up.
int32_t MeasuredMax(int32_t max) { return max < 100 ? 100 : max; }

void FitNumberBox(HWND window, SliderState* state) {
  if (IsVertical(window) || state->numberBox == nullptr) return;
  const int32_t width = FitNumberBoxWidth(state->numberBox, state->v.min, MeasuredMax(state->v.max));
  RECT current;
  ::GetWindowRect(state->numberBox, &current);
  if (width == current.right - current.left) return;
  RECT box;
  ComputeLayout(window, state, width, &box);
  ::SetWindowPos(state->numberBox, nullptr, box.left, box.top, box.right - box.left, box.bottom - box.top,
                 SWP_NOZORDER);
}

// The box's text as the slider's value, once the typing is over: when the focus leaves and
// whenever the value is read. A number below a positive min is no longer "still typed".
void CommitNumberBoxText(HWND slider, SliderState* state) {
  if (state->numberBox == nullptr) return;
  char text[16] = {};
  ::GetWindowTextA(state->numberBox, text, sizeof text);
  if (!text[0]) return;
  const int64_t typed = ParseControlInteger(text);
  const int32_t value = LimitSliderValue(typed, state->v.min, state->v.max);
  if (value == state->v.value) return;
  SetSliderValue(slider, state, value, value != typed);  // a number out of range shows its limit
  NotifyParentCommand(slider);
}

LRESULT CALLBACK SliderBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND slider = ::GetParent(box);
  SliderState* state = GetSliderState(slider);
  if (state != nullptr) {
    if (ForwardNumberBoxKey(box, message, wParam, lParam)) return 0;
    switch (message) {
      case WM_KILLFOCUS:
        CommitNumberBoxText(slider, state);
        SetSliderValue(slider, state, state->v.value, true);
        break;
      case WM_KEYUP:
        if (wParam != VK_TAB) {
          char text[16] = {};
          ::GetWindowTextA(box, text, sizeof text);
          const SliderTyping t = DecideSliderTyping(text, state->v);
          if (t.hasText) {
            if (!t.stillTyping) SetSliderValue(slider, state, t.value, false);
            if (t.replaceText) ::SetWindowTextA(box, t.newText);
            if (!t.stillTyping) {
              ::InvalidateRect(slider, nullptr, TRUE);
              ::UpdateWindow(slider);
              NotifyParentCommand(slider);
            }
          }
        }
        break;
      default: break;
    }
  }
  return PassToEdit(g_editProc, box, message, wParam, lParam);
}

LRESULT OnCreate(HWND window, const CREATESTRUCTA* cs) {
  SliderState* state = g_sliderClass.CreateState(window);
  if (state == nullptr) return -1;
  const uint32_t style = static_cast<uint32_t>(cs->style) & 0xFFFF;
  // A first size, in the font the box is about to be given; fitted once the box exists.
  const int32_t boxWidth =
      MeasureNumberBoxWidth(nullptr, ParentDialogFont(window), state->v.min, MeasuredMax(state->v.max));
  RECT box{};
  ComputeLayout(window, state, boxWidth, &box);
  if (style & (kSliderBoxAfter | kSliderBoxBefore)) {
    state->numberBox = CreateNumberBox(window, WS_EX_CLIENTEDGE, box, SliderBoxProc, &g_editProc);
    if (state->numberBox == nullptr) {
      g_sliderClass.DestroyState(window);
      return -1;
    }
    SetNumberBoxValue(state->numberBox, state->v.value);
    FitNumberBox(window, state);
  }
  return 0;
}

// The slider is painted along its groove and across it: a horizontal slider's (along,
// across) is (x, y), a vertical one's (y, x), so one drawing serves both orientations.
struct SliderAxes {
  bool vertical;
  POINT At(int along, int across) const { return vertical ? POINT{across, along} : POINT{along, across}; }
  RECT Rect(int along0, int across0, int along1, int across1) const {
    return vertical ? RECT{across0, along0, across1, along1} : RECT{along0, across0, along1, across1};
  }
};

struct AxisPoint {
  int along, across;
};

// A path through points; each line runs to, not including, its end point. Continue keeps
// on from where the last path ended.
void DrawPath(HDC dc, HPEN pen, const SliderAxes& axes, std::initializer_list<AxisPoint> points,
              bool continued = false) {
  ::SelectObject(dc, pen);
  auto it = points.begin();
  if (!continued) {
    const POINT first = axes.At(it->along, it->across);
    ::MoveToEx(dc, first.x, first.y, nullptr);
    ++it;
  }
  for (; it != points.end(); ++it) {
    const POINT p = axes.At(it->along, it->across);
    ::LineTo(dc, p.x, p.y);
  }
}

void PaintSlider(HWND window, SliderState* state, HDC dc, const RECT& update) {
  const KitPenUse use;
  const KitPens& pens = use.Pens();
  const uint32_t style = StyleOf(window);
  const bool vertical = (style & kSliderVertical) != 0;
  const SliderAxes axes{vertical};
  const KitRect C = state->v.channel;
  const RECT T = ThumbRect(window, state);
  const int e = state->v.thumbHalfLength;
  HPEN black = static_cast<HPEN>(::GetStockObject(BLACK_PEN));
  HGDIOBJ savedPen = ::SelectObject(dc, pens.face);
  HGDIOBJ savedBrush = ::SelectObject(dc, GetFaceBrush());

  // The groove runs from the minimum's end (left, or bottom) to the maximum's; the vertical
  // groove's lines end one pixel apart from the horizontal one's in three places.
  const int low = vertical ? C.bottom : C.left, high = vertical ? C.top : C.right;
  const int toHigh = vertical ? -1 : 1;
  const int g = vertical ? C.left : C.top;  // the groove's first line across
  const int v = vertical ? 1 : 0;
  DrawPath(dc, pens.shadow, axes, {{low, g + 2 + v}, {low, g}, {high, g}});
  DrawPath(dc, black, axes, {{low + toHigh, g + 1}, {high - v * toHigh, g + 1}});
  DrawPath(dc, pens.face, axes, {{low + toHigh, g + 2}, {high - (1 - v) * toHigh, g + 2}});
  DrawPath(dc, pens.highlight, axes, {{low, g + 3}, {high, g + 3}, {high, g - 1}});

  // The thumb: from a0 to a1 along, from its flat side t0 across to its point t1 (down, or
  // right toward the ticks). The vertical thumb's face and dots stop 3 pixels short of it.
  const int a0 = vertical ? T.top : T.left, a1 = vertical ? T.bottom : T.right;
  const int t0 = vertical ? T.left : T.top, t1 = vertical ? T.right : T.bottom;
  const int faceEnd = vertical ? t1 - 3 : t1, dotEnd = vertical ? t1 - 3 : t1 - 1;
  const RECT face = axes.Rect(a0 + 1, t0 + 1, a1 - 1, faceEnd);
  ::FillRect(dc, &face, GetFaceBrush());
  // While tracking, or when disabled, the face is dotted like a checkerboard; the dots go
  // first, so the outline drawn after them keeps every pixel of the point.
  if (state->v.tracking || !::IsWindowEnabled(window)) {
    const COLORREF dot = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    for (int a = a0 + 2; a < a1 - 2; ++a) {
      for (int c = ((a - a0) % 2 == 0) ? t0 + 3 : t0 + 2; c < dotEnd; c += 2) {
        const POINT p = axes.At(a, c);
        ::SetPixelV(dc, p.x, p.y, dot);
      }
    }
  }
  DrawPath(dc, pens.highlight, axes, {{a0 + e, t1}, {a0, t1 - e}, {a0, t0}, {a1, t0}});
  DrawPath(dc, black, axes, {{a1, t1 - e}, {a0 + e - 1, t1 + 1}}, true);
  DrawPath(dc, pens.shadow, axes, {{a0 + e, t1 - 1}, {a1 - 1, t1 - e}, {a1 - 1, t0}});

  // Ticks start 2 pixels beyond the thumb's point, at offsets from the channel's left or top.
  const bool reachesTicks = (vertical ? update.right : update.bottom) >= t1 + 2;
  if (!(style & kSliderNoTicks) && reachesTicks) {
    SliderTick ticks[1024];
    const int n = SliderTicks(vertical ? C.Height() : C.Width(), GetSliderTickCount(state, style), ticks, 1024);
    const int start = vertical ? C.top : C.left;
    for (int i = 0; i < n; ++i) {
      const int a = start + ticks[i].offset;
      DrawPath(dc, pens.text, axes, {{a, t1 + 2}, {a, t1 + 2 + ticks[i].length}});
    }
  }
  ::SelectObject(dc, savedBrush);
  ::SelectObject(dc, savedPen);
}

void OnKeyDown(HWND window, SliderState* state, WPARAM key, LPARAM lParam) {
  if (HandDialogKey(window, key, lParam)) return;
  int32_t value;
  if (SliderKeyValue(static_cast<uint32_t>(key), state->v, &value)) SetSliderValue(window, state, value, true);
}

void OnButtonDown(HWND window, SliderState* state, int x, int y) {
  const POINT p{x, y};
  const RECT track = ToRect(state->v.track);
  if (!::PtInRect(&track, p)) return;
  state->v.tracking = 1;
  ::SetCapture(window);
  ::SetFocus(window);
  const RECT thumb = ThumbRect(window, state);
  if (::PtInRect(&thumb, p)) {
    InvalidateThumb(window, state);  // shows the dotted face of a thumb being dragged
    return;
  }
  const int32_t v = SliderJumpValue(state->v, StyleOf(window), x, y);
  if (v != state->v.value) SetSliderValue(window, state, v, true);
  NotifyParentCommand(window);
}

// The end of a drag, by the button's release or by losing the capture to another window.
void EndTracking(HWND window, SliderState* state) {
  state->v.tracking = 0;
  InvalidateThumb(window, state);
  NotifyParentCommand(window);
}

}  // namespace

SliderState* GetSliderState(HWND slider) { return g_sliderClass.CheckedStateOf(slider); }

void SetSliderValue(HWND window, SliderState* state, int32_t value, bool withText) {
  const bool vertical = IsVertical(window);
  RECT old = ThumbRect(window, state);
  ::InflateRect(&old, vertical ? 1 : 2, vertical ? 2 : 1);
  state->v.value = LimitSliderValue(value, state->v.min, state->v.max);
  if (withText && state->numberBox != nullptr) SetNumberBoxValue(state->numberBox, state->v.value);
  ::InvalidateRect(window, &old, TRUE);
  RECT now = ThumbRect(window, state);
  ::InflateRect(&now, 1, 1);
  ::InvalidateRect(window, &now, TRUE);
  ::UpdateWindow(window);
}

int32_t GetSliderTickCount(const SliderState* state, uint32_t style) { return SliderTickCount(state->v, style); }

void InvalidateSliderArea(HWND window) { InvalidateControlArea(window, 0, TRUE); }

LRESULT CALLBACK SliderWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) return OnCreate(window, reinterpret_cast<const CREATESTRUCTA*>(lParam));
  SliderState* state = g_sliderClass.StateOf(window);
  if (state == nullptr) return ::DefWindowProcA(window, message, wParam, lParam);
  if (HandleNumberBoxHost(window, {state->numberBox, TRUE, 0, TRUE}, message, wParam, lParam)) return 0;
  if (HandlePaintMessage(window, message, wParam,
                         [&](HDC dc, const RECT& update) { PaintSlider(window, state, dc, update); })) {
    return 0;
  }
  switch (message) {
    case WM_DESTROY: g_sliderClass.DestroyState(window); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_KEYDOWN: OnKeyDown(window, state, wParam, lParam); return 0;
    case WM_KEYUP: NotifyParentCommand(window); return 0;
    case WM_MOUSEMOVE:
      if (state->v.tracking) {
        const int32_t v = SliderDragValue(state->v, StyleOf(window), MouseX(lParam), MouseY(lParam));
        if (v != state->v.value) SetSliderValue(window, state, v, true);
        NotifyParentCommand(window);
      }
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: OnButtonDown(window, state, MouseX(lParam), MouseY(lParam)); return 0;
    case WM_LBUTTONUP:
      EndTracking(window, state);
      ::ReleaseCapture();
      return 0;
    case WM_CAPTURECHANGED:
      if (state->v.tracking && reinterpret_cast<HWND>(lParam) != window) EndTracking(window, state);
      return 0;
    default: break;
  }
  return ::DefWindowProcA(window, message, wParam, lParam);
}

void SetDlgSlider(HWND dialog, int controlId, int32_t min, int32_t max, int32_t step, int32_t value) {
  HWND window = g_sliderClass.Find(dialog, controlId);
  SliderState* state = g_sliderClass.StateOf(window);
  if (state == nullptr) return;
  ApplySliderSetting(state->v, min, max, step, value);
  const uint32_t style = StyleOf(window);
  SetDlgSliderTicks(dialog, controlId, (style & kSliderTickEveryStep) ? step : -1);
  FitNumberBox(window, state);
  InvalidateSliderArea(window);
  SetSliderValue(window, state, state->v.value, true);
}

int32_t GetDlgSliderValue(HWND dialog, int controlId) {
  HWND window = g_sliderClass.Find(dialog, controlId);
  SliderState* state = g_sliderClass.StateOf(window);
  if (state == nullptr) return 0;
  // Enter or OK can come while the last digit's key is still down: what the box shows counts.
  CommitNumberBoxText(window, state);
  return LimitSliderValue(state->v.value, state->v.min, state->v.max);
}

void SetDlgSliderTicks(HWND dialog, int controlId, int32_t interval) {
  HWND window = g_sliderClass.Find(dialog, controlId);
  SliderState* state = g_sliderClass.StateOf(window);
  if (state == nullptr) return;
  ApplySliderTicks(state->v, interval);
  InvalidateSliderArea(window);
}

ATOM RegisterSliderClass(HINSTANCE instance) {
  return g_sliderClass.Register(instance, SliderWndProc, CS_PARENTDC | CS_HREDRAW | CS_VREDRAW);
}

void UnregisterSliderClass(HINSTANCE instance) { g_sliderClass.Unregister(instance); }
