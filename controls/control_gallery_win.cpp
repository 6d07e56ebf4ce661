/*
 * Draws a picture sheet of the controls, one row per control and one column per state, and returns
 * it as RGB pixels. A dialog built in memory holds real controls; each is put into a state with
 * focus changes and mouse messages, printed into an offscreen bitmap and then put back. The three
 * steps must stay in this order, because a press can change a control's value and the next cell
 * has to start from the standard one. The dialog draws its owner-drawn button from a bitmap cache
 * that must outlive it.
 */
#include "controls/control_gallery_win.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "controls/angle_dial.h"
#include "controls/arrow_button.h"
#include "controls/direction_panel.h"
#include "controls/ramp_slider.h"
#include "controls/spin_field.h"
#include "controls/tab_strip.h"
#include "controls/dialog_template.h"
#include "controls/drawing_kit.h"
#include "controls/slider.h"
#include "framework/handle.h"
#include "framework/offscreen_dib.h"
#include "resources/controls_ids.h"
#include "services/module_instance.h"

namespace {

// Numbered on from 101, so kTurnedPanel is 116. The tab pages start at 150, clear of that run, and
// have no row of their own.
enum : int {
  kBoxedSlider = 101,
  kTickSlider,
  kVerticalSlider,
  kBoxedDial,
  kQuarterDial,
  kArrow,
  kTextArrow,
  kBitmapButton,
  kColorRamp,
  kHueRamp,
  kVerticalRamp,
  kSpinField,
  kTabStrip,
  kDirectionView,
  kDirectionPanel,
  kTurnedPanel,
  kTabPageFirst = 150,
};

struct Row {
  int id;
  const char* label;
};
// The array order is the order of rows in the picture. Each id must exist in the dialog template,
// since measuring and drawing look the control up by it.
const Row kRows[] = {{kBoxedSlider, "Slider with number box"},
                     {kTickSlider, "Slider with ticks"},
                     {kVerticalSlider, "Vertical slider"},
                     {kBoxedDial, "Angle dial with number box"},
                     {kQuarterDial, "Quarter angle dial"},
                     {kArrow, "Arrow button"},
                     {kTextArrow, "Arrow button with text"},
                     {kBitmapButton, "Bitmap button"},
                     {kColorRamp, "Colour ramp"},
                     {kHueRamp, "Hue ramp"},
                     {kVerticalRamp, "Vertical split-grey ramp"},
                     {kSpinField, "Spin field"},
                     {kTabStrip, "Tab strip"},
                     {kDirectionView, "Direction view"},
                     {kDirectionPanel, "Direction panel"},
                     {kTurnedPanel, "Direction panel, turned"}};
// The values double as column numbers and as indices into kStateNames; kStateCount must stay last
// to be their number, 4.
enum State { kNormal, kFocused, kPressed, kDisabled, kStateCount };
const char* const kStateNames[kStateCount] = {"normal", "focused", "pressed", "disabled"};
constexpr int kMargin = 6;

struct GalleryDialog {
  BitmapCache cache;
};

INT_PTR CALLBACK GalleryDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    ::SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    // FALSE keeps the dialog manager from giving the focus to a control, which would spoil the
    // normal column.
    return FALSE;
  }
  if (message == WM_DRAWITEM) {
    const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    // The pointer stored at WM_INITDIALOG, so the GalleryDialog must live as long as the window
    // does.
    const GalleryDialog* g = reinterpret_cast<const GalleryDialog*>(::GetWindowLongPtrA(dialog, DWLP_USER));
    ButtonDrawFlags flags = 0;
    // A pushed button is drawn with the checked look.
    if (item->itemState & ODS_SELECTED) flags |= kDrawChecked;
    if (item->itemState & ODS_DISABLED) flags |= kDrawDisabled;
    DrawBitmapButton(g->cache, item->hDC, &item->rcItem, IDB_DIAL_QUARTER, 0, 0, 0, 0, flags);
    if ((item->itemState & ODS_FOCUS) && !(item->itemState & ODS_DISABLED)) {
      RECT focus = item->rcItem;
      ::InflateRect(&focus, -4, -4);
      ::DrawFocusRect(item->hDC, &focus);
    }
    return TRUE;
  }
  return FALSE;
}

// Positions and sizes are in dialog units, so the pixel sizes depend on the dialog font and are
// measured later with WindowSize. The two page check boxes share one rectangle, as only the
// selected tab's page is to be seen.
HWND CreateGalleryDialog(GalleryDialog* g) {
  DialogTemplate t(WS_POPUP, 200, 560);
  t.Add(kSliderClassName, kSliderBoxAfter, 0, 0, 120, 16, kBoxedSlider)
      .Add(kSliderClassName, kSliderNoBoxRoom, 0, 20, 120, 16, kTickSlider)
      .Add(kSliderClassName, kSliderVertical | kSliderBoxAfter | kSliderNoTicks, 0, 40, 22, 80, kVerticalSlider)
      .Add(kAngleDialClassName, kDialBoxRight, 0, 124, 70, 40, kBoxedDial)
      .Add(kAngleDialClassName, 0, 80, 124, 44, 40, kQuarterDial)
      .Add(kArrowButtonClassName, 0, 0, 170, 12, 11, kArrow)
      .Add(kArrowButtonClassName, 0, 20, 170, 60, 14, kTextArrow, "Presets")
      .Add("Button", BS_OWNERDRAW, 0, 190, 50, 46, kBitmapButton)
      .Add(kRampSliderClassName, 0x00, 0, 240, 120, 16, kColorRamp)
      .Add(kRampSliderClassName, 0x90, 0, 260, 120, 16, kHueRamp)
      .Add(kRampSliderClassName, 0x31, 0, 280, 16, 60, kVerticalRamp)
      .Add(kSpinFieldClassName, WS_TABSTOP, 0, 344, 50, 13, kSpinField)
      .Add(kTabStripClassName, WS_TABSTOP, 0, 360, 110, 44, kTabStrip)
      .Add("Button", BS_AUTOCHECKBOX, 6, 378, 60, 12, kTabPageFirst, "Page one")
      .Add("Button", BS_AUTOCHECKBOX, 6, 378, 60, 12, kTabPageFirst + 1, "Page two")
      .Add(kDirectionViewClassName, 0, 0, 408, 60, 46, kDirectionView)
      .Add(kDirectionViewClassName, WS_CLIPCHILDREN | 1, 0, 458, 60, 46, kDirectionPanel)
      .Add(kDirectionViewClassName, WS_CLIPCHILDREN, 0, 508, 60, 46, kTurnedPanel);
  return ::CreateDialogIndirectParamA(g_ModuleInstance, reinterpret_cast<const DLGTEMPLATE*>(t.Words().data()), nullptr,
                                      GalleryDialogProc, reinterpret_cast<LPARAM>(g));
}

// Gives each control its standard value. It runs once at the start and again after each press, so
// it must set everything that a press can change.
void SetUpValues(HWND dialog) {
  SetDlgSlider(dialog, kBoxedSlider, 0, 100, 1, 35);
  SetDlgSlider(dialog, kTickSlider, 0, 200, 10, 120);
  SetDlgSlider(dialog, kVerticalSlider, 0, 90, 1, 60);
  SetDlgDial(dialog, kBoxedDial, 0, 360, 1, 135);
  SetDlgDial(dialog, kQuarterDial, 0, 90, 1, 30);
  // Replaces the upward arrow that an arrow button has when created.
  SetDlgArrowButtonFlags(dialog, kArrow, kArrowButtonDown);
  SetDlgArrowButtonFlags(dialog, kTextArrow, kArrowButtonRight | kArrowButtonText);
  SetRampColors(::GetDlgItem(dialog, kColorRamp), RGB(0, 0, 128), RGB(255, 224, 0), TRUE);
  SetRampRange(::GetDlgItem(dialog, kColorRamp), 0, 255, FALSE);
  SetRampPosition(::GetDlgItem(dialog, kColorRamp), 160, TRUE);
  SetRampRange(::GetDlgItem(dialog, kHueRamp), 0, 360, FALSE);
  SetRampPosition(::GetDlgItem(dialog, kHueRamp), 120, TRUE);
  SetRampPosition(::GetDlgItem(dialog, kVerticalRamp), 70, TRUE);
  SetDlgSpinRange(dialog, kSpinField, -50, 50);
  SetDlgSpinValue(dialog, kSpinField, 12);
  SelectDlgTab(dialog, kTabStrip, 0);
  Quaternion none{};
  ::SendMessageA(::GetDlgItem(dialog, kDirectionPanel), kDirectionRequest, kDirectionApply,
                 reinterpret_cast<LPARAM>(&none));
  // Tilted back by 40 degrees about x, then turned by 30 degrees about y.
  const Quaternion tilt{std::sin(-0.349066), 0, 0, std::cos(-0.349066)};
  // A quaternion is built from half the angle: 0.349066 radians are 20 degrees for the tilt of 40,
  // and 0.261799 are 15 degrees for the turn of 30.
  const Quaternion turn{0, std::sin(0.261799), 0, std::cos(0.261799)};
  Quaternion turned = turn.Multiply(tilt);
  ::SendMessageA(::GetDlgItem(dialog, kTurnedPanel), kDirectionRequest, kDirectionApply,
                 reinterpret_cast<LPARAM>(&turned));
}

// Must run before the first SetUpValues, which selects tab 0. The second page is hidden by hand
// because both pages are created at the same place.
void AddTabs(HWND dialog) {
  ::ShowWindow(::GetDlgItem(dialog, kTabPageFirst + 1), SW_HIDE);
  AddDlgTab(dialog, kTabStrip, "General", 0, kTabPageFirst, kTabPageFirst);
  AddDlgTab(dialog, kTabStrip, "More", 0, kTabPageFirst + 1, kTabPageFirst + 1);
}

// Keeps the low 16 bits of each coordinate: -5 becomes 0xFFFB, which reads as -5 again when taken
// as a signed 16-bit number. The drag in EnterState can reach such negative points.
LPARAM Packed(POINT p) { return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }

// The point a press lands on: the slider's thumb, the dial's needle end, the button's middle.
POINT PressPoint(HWND control) {
  RECT client;
  ::GetClientRect(control, &client);
  // The kind of control is found by asking for each state in turn; a null answer passes on to the
  // next test.
  if (const SliderState* s = GetSliderState(control)) {
    // The low 16 bits of the style are the class's own bits, such as kSliderVertical, and the
    // thumb's place depends on them.
    const KitRect t = SliderThumbRect(s->v, static_cast<uint32_t>(::GetWindowLongA(control, GWL_STYLE)) & 0xFFFF);
    return {(t.left + t.right) / 2, (t.top + t.bottom) / 2};
  }
  if (const DialState* d = GetDialState(control)) {
    const DialPoint p = PolarPoint(20, d->value);
    // PolarPoint has y pointing up and the client area has it pointing down, hence the minus: in a
    // client 80 high, a point with y = 20 lands at 40 - 20 = 20, above the middle.
    return {client.right / 2 + p.x, client.bottom / 2 - p.y};
  }
  if (GetSpinFieldState(control) != nullptr) return {client.right - 3, client.bottom / 4};  // the upper arrow
  // The middle of the second tab, with tabs 60 wide at x = 90. The first is already selected, so
  // pressing it would show no change.
  if (const TabStripData* t = GetTabStripData(control)) return {t->tabWidth + t->tabWidth / 2, 4};
  if (GetDirectionView(control) != nullptr)
    return {client.right / 2 + client.right / 5, client.bottom / 2 - client.bottom / 6};
  return {client.right / 2, client.bottom / 2};
}

// The caller prints the control right after this, so a press is left open here and ended by
// LeaveState. The normal state needs no action.
void EnterState(HWND control, int id, State state) {
  switch (state) {
    case kFocused: ::SetFocus(control); break;
    case kPressed:
      // BM_SETSTATE only changes the look: no capture is taken and no command goes to the dialog.
      if (id == kBitmapButton) {
        ::SendMessageA(control, BM_SETSTATE, TRUE, 0);
      } else {
        const POINT p = PressPoint(control);
        ::SendMessageA(control, WM_LBUTTONDOWN, MK_LBUTTON, Packed(p));
        if (GetDirectionView(control) != nullptr) {
          // A drag under way, with its arc: from the press toward the lower left.
          ::SendMessageA(control, WM_MOUSEMOVE, MK_LBUTTON, Packed({p.x - 25, p.y + 20}));
        }
      }
      break;
    case kDisabled: ::EnableWindow(control, FALSE); break;
    default: break;
  }
}

// Undoes EnterState and then clears the focus in every case, since a press may have set it as well
// and the next normal cell must be drawn without it.
void LeaveState(HWND dialog, HWND control, int id, State state) {
  switch (state) {
    case kPressed:
      // The release below is at 0xFFF0 in both directions, which is -16 as a signed 16-bit number,
      // so it lies left of and above the client area.
      if (id == kBitmapButton) {
        ::SendMessageA(control, BM_SETSTATE, FALSE, 0);
      } else {
        // Let go outside, so an ordinary button does not fire.
        ::SendMessageA(control, WM_LBUTTONUP, 0, MAKELPARAM(0xFFF0, 0xFFF0));
      }
      // The press may have moved a thumb, a needle or the selected tab, so the standard values are
      // set again.
      SetUpValues(dialog);
      break;
    case kDisabled: ::EnableWindow(control, TRUE); break;
    default: break;
  }
  ::SetFocus(nullptr);
}

// An owner-drawn button prints nothing itself: its parent draws it, as for WM_PAINT.
bool PrintOwnerDrawnButton(HWND window, HDC dc) {
  // A longer class name is cut to 15 characters, which still cannot equal "Button".
  char name[16] = {};
  ::GetClassNameA(window, name, sizeof name);
  // The button types are numbers rather than single bits, so the type field is masked out and
  // compared as a whole.
  if (lstrcmpiA(name, "Button") != 0 || (::GetWindowLongA(window, GWL_STYLE) & BS_TYPEMASK) != BS_OWNERDRAW) {
    return false;
  }
  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_BUTTON;
  item.CtlID = static_cast<UINT>(::GetDlgCtrlID(window));
  item.itemAction = ODA_DRAWENTIRE;
  // Reports the pushed state that EnterState set with BM_SETSTATE, so the pressed cell needs no
  // other signal.
  const LRESULT state = ::SendMessageA(window, BM_GETSTATE, 0, 0);
  if (state & BST_PUSHED) item.itemState |= ODS_SELECTED;
  if (state & BST_FOCUS) item.itemState |= ODS_FOCUS;
  if (!::IsWindowEnabled(window)) item.itemState |= ODS_DISABLED;
  item.hwndItem = window;
  item.hDC = dc;
  ::GetClientRect(window, &item.rcItem);
  ::SendMessageA(::GetParent(window), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
  // True tells PrintWindowTree that the window has been drawn and WM_PRINT is not to be sent.
  return true;
}

// A child with a sunken client edge (the slider's number box) as the screen shows it in the
// live dialog: the edge, then the client area printed inside it (WM_PRINT here would leave the
// edge out and put the client at the window's corner).
bool PrintClientEdgeChild(HWND window, HDC dc, int x, int y) {
  if (!(::GetWindowLongA(window, GWL_STYLE) & WS_CHILD) || !(::GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_CLIENTEDGE))
    return false;
  RECT frame;
  ::GetWindowRect(window, &frame);
  POINT client{0, 0};
  ::ClientToScreen(window, &client);
  // The width of the edge at the left and top: a frame at 100 with its client area at 102 gives an
  // inset of 2.
  const POINT inset{client.x - frame.left, client.y - frame.top};
  ::OffsetRect(&frame, -frame.left, -frame.top);
  // SetViewportOrgEx sets the origin outright and does not add to it, so x and y are places on the
  // whole sheet. The old origin is put back at the end.
  POINT old;
  ::SetViewportOrgEx(dc, x, y, &old);
  ::DrawEdge(dc, &frame, EDGE_SUNKEN, BF_RECT);
  ::SetViewportOrgEx(dc, x + inset.x, y + inset.y, nullptr);
  ::SendMessageA(window, WM_PRINT, reinterpret_cast<WPARAM>(dc), PRF_ERASEBKGND | PRF_CLIENT);
  ::SetViewportOrgEx(dc, old.x, old.y, nullptr);
  return true;
}

// The window and its children drawn into dc at (x, y) the way they paint themselves.
void PrintWindowTree(HWND window, HDC dc, int x, int y) {
  POINT old;
  ::SetViewportOrgEx(dc, x, y, &old);
  // The flags leave out PRF_CHILDREN: the children are drawn by the loop below, so that each can
  // get its special treatment. The parent comes first, since it would otherwise paint over them.
  if (!PrintOwnerDrawnButton(window, dc) && !PrintClientEdgeChild(window, dc, x, y)) {
    ::SendMessageA(window, WM_PRINT, reinterpret_cast<WPARAM>(dc), PRF_NONCLIENT | PRF_ERASEBKGND | PRF_CLIENT);
  }
  ::SetViewportOrgEx(dc, old.x, old.y, nullptr);
  for (HWND child = ::GetWindow(window, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    // Tests the child's own style bit. IsWindowVisible would also ask the parents and report false
    // for each child of a dialog that is not shown.
    if (!(::GetWindowLongA(child, GWL_STYLE) & WS_VISIBLE)) continue;  // hidden children show nothing
    RECT r;
    ::GetWindowRect(child, &r);
    POINT origin{r.left, r.top};
    ::ScreenToClient(window, &origin);
    // The child's offset within its parent is added to the parent's place on the sheet: 200 and an
    // offset of 12 give 212.
    PrintWindowTree(child, dc, x + origin.x, y + origin.y);
  }
}

SIZE WindowSize(HWND w) {
  RECT r;
  ::GetWindowRect(w, &r);
  return {r.right - r.left, r.bottom - r.top};
}

}  // namespace

// Returns false if the dialog or the offscreen bitmap cannot be made. In the second case the
// picture's width and height are already set, but its pixels are not filled in.
bool RenderControlGallery(GalleryPicture& picture) {
  GalleryDialog g{NewBitmapCache(g_ModuleInstance)};
  HWND dialog = CreateGalleryDialog(&g);
  if (dialog == nullptr) {
    DisposeBitmapCache(g.cache);
    return false;
  }
  AddTabs(dialog);
  SetUpValues(dialog);
  ::SetFocus(nullptr);

  int labelWidth = 0, lineHeight = 0;
  {
    // Text can be measured only with the label font selected. The inner block ends the selection
    // before the DC goes, as locals are destroyed in reverse order.
    MemoryDC measure = NewMemoryDC();
    SelectedObject font(measure, GetControlFont());
    for (const Row& row : kRows) {
      SIZE s;
      ::GetTextExtentPoint32A(measure, row.label, static_cast<int>(std::strlen(row.label)), &s);
      labelWidth = std::max<int>(labelWidth, s.cx);
      lineHeight = std::max<int>(lineHeight, s.cy);
    }
  }
  int cellWidth = 0;
  std::vector<int> rowHeights;
  for (const Row& row : kRows) {
    const SIZE s = WindowSize(::GetDlgItem(dialog, row.id));
    // All columns share the width of the widest control plus a margin on both sides: 240 gives
    // 252.
    cellWidth = std::max<int>(cellWidth, s.cx + 2 * kMargin);
    // The row must also hold its label, which may be taller than a low control such as the small
    // arrow button.
    rowHeights.push_back(std::max<int>(s.cy, lineHeight) + 2 * kMargin);
  }
  const int left = labelWidth + 2 * kMargin, top = lineHeight + 2 * kMargin;
  // A label width of 150 gives left = 162, and four cells of 200 then make the sheet 962 wide.
  picture.width = left + kStateCount * cellWidth;
  picture.height = top;
  for (int h : rowHeights) picture.height += h;

  OffscreenDib sheet(picture.width, picture.height);
  const bool ok = sheet.Ok();
  if (ok) {
    HDC dc = sheet.Dc();
    SelectedObject font(dc, GetControlFont());
    const RECT all{0, 0, picture.width, picture.height};
    ::FillRect(dc, &all, GetFaceBrush());
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
    for (int s = 0; s < kStateCount; ++s) {
      ::TextOutA(dc, left + s * cellWidth + kMargin, kMargin, kStateNames[s],
                 static_cast<int>(std::strlen(kStateNames[s])));
    }
    int y = top;
    for (size_t r = 0; r < std::size(kRows); ++r) {
      const Row& row = kRows[r];
      ::SelectObject(dc, GetControlFont());
      ::TextOutA(dc, kMargin, y + kMargin, row.label, static_cast<int>(std::strlen(row.label)));
      HWND control = ::GetDlgItem(dialog, row.id);
      for (int s = 0; s < kStateCount; ++s) {
        EnterState(control, row.id, static_cast<State>(s));
        // IntersectClipRect can only shrink the clip region. Without the save and restore around
        // each cell, the second cell's rectangle would meet the first one's and nothing more would
        // be drawn.
        const int saved = ::SaveDC(dc);
        const int x = left + s * cellWidth + kMargin;
        const SIZE size = WindowSize(control);
        ::IntersectClipRect(dc, x, y + kMargin, x + size.cx, y + kMargin + size.cy);
        // Printed while the state still holds; LeaveState must come after it.
        PrintWindowTree(control, dc, x, y + kMargin);
        ::RestoreDC(dc, saved);
        LeaveState(dialog, control, row.id, static_cast<State>(s));
      }
      y += rowHeights[r];
    }
    picture.rgb = sheet.RgbPixels();
  }
  ::DestroyWindow(dialog);
  // Last, because the dialog draws its bitmap button from this cache for as long as it exists.
  DisposeBitmapCache(g.cache);
  return ok;
}
