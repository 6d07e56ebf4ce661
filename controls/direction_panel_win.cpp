/*
 * Turns drags, typed angles, button clicks and request messages into one rotation, and keeps the
 * lit scene, the angle fields and the parent informed of it. A drag turns a copy of the scene
 * saved at its start and enters the rotation once, at its end; typed angles and requests start
 * again from the identity. The angle panel is built during WM_CREATE when style bit 0 is set, and
 * anglePanelCreated guards its use. Tab requests climb from an edit through its field to the
 * panel, which moves the focus or passes them to its parent.
 */
#include "controls/direction_panel.h"

#include <new>

#include "controls/direction_angles.h"
#include "controls/drawing_kit.h"
#include "controls/shared_gdi_set.h"
#include "controls/spin_field.h"
#include "controls/spin_field_logic.h"
#include "resources/controls_ids.h"
#include "services/module_instance.h"
#include "services/string_ring.h"
#include "services/units.h"

IMPLEMENT_RUNTIME_CLASS(CTabButton, CButton)
IMPLEMENT_RUNTIME_CLASS(CTabAwareWnd, CWnd)
IMPLEMENT_RUNTIME_CLASS(CNumericField, CWnd)
IMPLEMENT_RUNTIME_CLASS(CDirectionPanelView, CDirectionView)

namespace {

constexpr UnitCode kDegreeUnit = 11;
constexpr COLORREF kFrontColor = 0x0000FF, kBackColor = 0xFF0000;  // red faces, a blue back face

// The angle panel in dialog units: the labels take their texts, and a field's edit, beside
// its arrows, takes "-360.0".
constexpr int kLabelX = 1, kLabelWidth = 22, kFieldX = 24, kFieldWidth = 34, kFieldHeight = 11;
constexpr int kUnitX = 60, kUnitWidth = 23, kLabelHeight = 9;

// The high bit means the key is down as of the message being handled; the low bit is only the
// toggle state.
bool ShiftHeld() { return (::GetKeyState(VK_SHIFT) & 0x8000) != 0; }

// The Tab handlers that CTabButton and CTabAwareWnd share; true when the message is handled.
bool HandleTabKey(CWnd& w, UINT message, WPARAM wParam, LRESULT* result) {
  // Without DLGC_WANTTAB a dialog's message loop would use up the Tab key, and the WM_KEYDOWN case
  // below would not see it.
  if (message == WM_GETDLGCODE) {
    *result = w.Default() | DLGC_WANTTAB;
    return true;
  }
  // With lParam 0, the request's wParam is a direction: 0 asks for the next control, 1 for the
  // previous one.
  if (message == WM_KEYDOWN && wParam == VK_TAB) {
    ::SendMessageA(w.GetParent(), WM_NEXTDLGCTL, ShiftHeld() ? 1 : 0, 0);
    *result = w.Default();
    return true;
  }
  return false;
}

}  // namespace

LRESULT CTabButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result;
  if (HandleTabKey(*this, message, wParam, &result)) return result;
  return Default();
}

LRESULT CTabAwareWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result;
  if (HandleTabKey(*this, message, wParam, &result)) return result;
  // The Tab character that follows the key is no input for the window.
  if (message == WM_CHAR && wParam == VK_TAB) return 0;
  return Default();
}

BOOL CNumericField::Create(DWORD style, const RECT& rect, HWND parent, UINT id) {
  if (!CreateEx(0, kSpinFieldClassName, "", style, rect, parent, id, g_ModuleInstance)) return FALSE;
  // The spin field has made its edit by the time CreateEx returns; subclassing it adds the Tab
  // handling.
  edit.SubclassWindow(::GetDlgItem(m_hWnd, kSpinEditId));
  return TRUE;
}

// Only silences the field's notices. SetRange writes the same two members, so a later call of it
// decides.
void CNumericField::SetUp(HWND, int32_t, int32_t, int32_t, int32_t, int32_t) {
  if (SpinFieldState* s = GetSpinFieldState(m_hWnd)) {
    s->noticeFlags = 0;
    s->announceFocus = 0;
  }
}

void CNumericField::SetRange(double minimum, double maximum, int32_t stepIndex, int32_t decimals, int32_t noticeFlags,
                             int32_t announceFocus, int32_t, double scale, UnitCode unitCode) {
  SpinFieldState* s = GetSpinFieldState(m_hWnd);
  if (s == nullptr) return;
  // The unit comes first because the range is normalized for it. A code outside 0..kUnitCount - 1
  // leaves the previous unit in force.
  if (unitCode >= 0 && unitCode < kUnitCount) s->unitCode = unitCode;
  const SpinRange r = NormalizeSpinRange(minimum, maximum, s->unitCode);
  s->minimum = r.minimum;
  s->maximum = r.maximum;
  s->step = s->unitCode == 0 && stepIndex == 0 ? 1 : stepIndex;
  s->decimals = decimals;
  s->noticeFlags = noticeFlags;
  s->announceFocus = announceFocus != 0;
  if (SpinScaleAccepted(scale)) s->scale = scale;
  // The present value is set again last, once the new range, step, decimals and scale are in
  // place.
  SetSpinValue(s, s->value);
}

void CNumericField::SetValue(double value, int32_t) {
  if (SpinFieldState* s = GetSpinFieldState(m_hWnd)) PutSpinValue(s, value);
}

double CNumericField::GetValue(int32_t) {
  SpinFieldState* s = GetSpinFieldState(m_hWnd);
  return s != nullptr ? ReadSpinValue(s) : 0.0;
}

LRESULT CNumericField::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The edit's Tab requests go on to the panel.
  if (message == WM_NEXTDLGCTL) return ::SendMessageA(GetParent(), message, wParam, lParam);
  return Default();
}

CDirectionPanelView::CDirectionPanelView() {
  lightModel.ambient.SetColor(0x606060);
  lightModel.directional.SetColor(0xA0A0A0);
  lightModel.directional.SetDirection(kDefaultLightDirection);
  // Must follow the light settings, since ResetScene lights the scene with them.
  ResetScene();
}

// The panel owns the fields through plain pointers. CreateAnglePanel stores each one as soon as it
// is allocated, so a half-built angle panel is freed too, and null entries do no harm.
CDirectionPanelView::~CDirectionPanelView() {
  for (CNumericField*& field : angleFields) {
    delete field;
    field = nullptr;
  }
}

void CDirectionPanelView::OnDragStart(const Vec3&) {
  savedRotation = rotation;
  referenceScene = shownScene;
}

// q is the whole turn since the drag began, so every move starts from referenceScene again. Moves
// of 10 and then 20 degrees about one axis show 20, not 30. The rotation stays as it was and the
// parent hears nothing until the drag ends.
void CDirectionPanelView::OnDragMove(const Quaternion& q) {
  shownScene = referenceScene;
  shownScene.Rotate(q);
  shownScene.Update(lightModel);
}

void CDirectionPanelView::OnDragEnd(const Vec3&, const Quaternion& q) {
  // Rotation and scene both go back to the start of the drag, because ApplyRotation adds q to
  // each; without this the scene would keep the last move and turn twice.
  rotation = savedRotation;
  shownScene = referenceScene;
  ApplyRotation(q);
  ShowAngles();
}

void CDirectionPanelView::DrawContents(CDC* dc, const ScreenMapping& m) {
  DcSceneCanvas canvas(dc->GetSafeHdc());
  shownScene.Draw(canvas, m);
}

void CDirectionPanelView::ResetScene() {
  rotation.SetIdentity();
  shownScene.Reset(kPanelSceneSize);
  shownScene.Update(lightModel);
}

void CDirectionPanelView::ApplyRotation(const Quaternion& q) {
  // Quaternion products depend on their order: the new turn stands on the left and the rotation so
  // far on the right, just as the scene is turned on from where it is.
  rotation = q.Multiply(rotation);
  shownScene.Rotate(q);
  shownScene.Update(lightModel);
  // Comes last, so that a parent answering the notice with kDirectionRead gets the new rotation.
  Notify(kDirectionRotationChanged);
}

void CDirectionPanelView::ShowAngles() {
  if (!anglePanelCreated) return;
  const DirectionAngles a = AnglesOfRotation(rotation);
  const double degrees[3] = {a.rotation, a.polar, a.azimuth};
  // The fields hold base units, so degrees are converted on the way in and back again in
  // ApplyAngleFields.
  for (int i = 0; i < 3; ++i) angleFields[i]->SetValue(ConvertToBaseUnit(kDegreeUnit, 0.0, degrees[i]), -1);
}

// The typed angles describe the whole rotation, not a further turn, hence the reset first: 90, 0,
// 0 is a quarter turn about z whatever was shown before. The fields are not rewritten, since the
// rotation cannot return every typed value; with a polar angle of 0 it holds no azimuth.
void CDirectionPanelView::ApplyAngleFields() {
  if (!anglePanelCreated) return;
  double degrees[3];
  for (int i = 0; i < 3; ++i) degrees[i] = ConvertFromBaseUnit(kDegreeUnit, 0.0, angleFields[i]->GetValue(-1));
  ResetScene();
  ApplyRotation(RotationFromAngles(degrees[0], degrees[1], degrees[2]));
}

void CDirectionPanelView::ResetRotation() {
  ResetScene();
  ShowAngles();
  Notify(kDirectionRotationChanged);
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CDirectionPanelView::ShowAnglePanel(bool show) {
  const int command = show ? SW_SHOW : SW_HIDE;
  for (CStatic& label : labels) label.ShowWindow(command);
  for (CNumericField* field : angleFields) field->ShowWindow(command);
}

void CDirectionPanelView::ToggleAnglePanel() {
  if (!anglePanelCreated) return;
  if (!angleMode) {
    resetButton.ShowWindow(SW_HIDE);
    angleMode = 1;
    ShowAnglePanel(true);
  } else {
    ShowAnglePanel(false);
    resetButton.ShowWindow(SW_SHOW);
    angleMode = 0;
  }
  // Comes after angleMode has changed, because the WM_PAINT it forces picks disc or plain
  // background by that flag.
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// Returns 1 when the request was carried out, 0 for an unknown code or a null quaternion where one
// is needed. kDirectionApply replaces the rotation instead of adding to it and notifies the parent
// through ApplyRotation; kDirectionReset sends no notice, unlike the reset button. kDirectionRead
// returns early, as nothing needs repainting.
int32_t CDirectionPanelView::DirectionCommand(int code, void* data) {
  Quaternion* q = static_cast<Quaternion*>(data);
  switch (code) {
    case kDirectionReset:
      ResetScene();
      ShowAngles();
      break;
    case kDirectionApply:
      if (q == nullptr) return 0;
      ResetScene();
      ApplyRotation(*q);
      ShowAngles();
      break;
    case kDirectionRead:
      if (q == nullptr) return 0;
      *q = rotation;
      return 1;
    default: return 0;
  }
  Invalidate(FALSE);  // the disc shows the new scene at the next paint
  return 1;
}

int32_t CDirectionPanelView::CreateAnglePanel() {
  if (anglePanelCreated) return 1;
  SIZE base{};
  GetControlBaseUnits(&base);
  const RECT tiny{0, 0, 1, 1};
  // The first three label the fields, the last three are their units; LayOut relies on this order
  // when it places labels[i] and labels[3 + i] in row i.
  const uint32_t texts[6] = {IDS_DIRECTION_ROTATION, IDS_DIRECTION_POLAR, IDS_DIRECTION_AZIMUTH,
                             IDS_DIRECTION_UNIT,     IDS_DIRECTION_UNIT,  IDS_DIRECTION_UNIT};
  for (int i = 0; i < 6; ++i) {
    if (!labels[i].Create(LoadStr(texts[i]), WS_CHILD, tiny, m_hWnd, 0xFFFF, g_ModuleInstance)) return 0;
  }
  // The fields get their final size here, as LayOut only moves them. A dialog unit is a quarter of
  // the base width and an eighth of the base height: a 6 x 13 base gives 51 x 17 pixels.
  const RECT fieldRect{0, 0, base.cx * kFieldWidth / 4, base.cy * kFieldHeight / 8};
  const double ranges[3][2] = {{-360, 360}, {0, 180}, {-360, 360}};
  for (int i = 0; i < 3; ++i) {
    CNumericField* field = new (std::nothrow) CNumericField;
    if (field == nullptr) return 0;
    angleFields[i] = field;
    if (!field->Create(WS_CHILD | WS_TABSTOP, fieldRect, m_hWnd, kAngleFieldIds[i])) return 0;
    field->SetUp(m_hWnd, 512, -1, -1, -1, 0);
    field->SetRange(ranges[i][0], ranges[i][1], 0, 0, 0, 0, 0, 1.0, kDegreeUnit);
  }
  ApplyDialogFont(m_hWnd, g_ModuleInstance, 0);
  // Set only when all labels and fields exist, since other methods then use them unchecked, and
  // before ShowAngles, which does nothing while the flag is 0.
  anglePanelCreated = 1;
  ShowAngles();
  return 1;
}

void CDirectionPanelView::LayOut(int width, int height) {
  SIZE base{};
  GetControlBaseUnits(&base);
  const int w4 = base.cx, h8 = base.cy;
  // Each button is 12 x 11 dialog units, 2 units from the edges. With a 6 x 13 base that is 18 x
  // 17 pixels with insets of 3, so the buttons start 20 pixels above the bottom.
  const int bw = 3 * w4, bh = 11 * h8 / 8, insetX = 2 * w4 / 4, insetY = 2 * h8 / 8;
  const int y = height - insetY - bh;
  resetButton.MoveWindow(insetX, y, bw, bh);
  if (anglePanelCreated) modeButton.MoveWindow(width - insetX - bw, y, bw, bh);
  if (!anglePanelCreated) return;
  const auto px = [&](int x) { return x * base.cx / 4; };
  const auto py = [&](int v) { return v * base.cy / 8; };
  // Rows are 21 units apart: labels at 3, 24 and 45, fields 2 units higher at 1, 22 and 43.
  for (int i = 0; i < 3; ++i) {
    labels[i].MoveWindow(px(kLabelX), py(3 + 21 * i), px(kLabelWidth), py(kLabelHeight));
    angleFields[i]->SetWindowPos(nullptr, px(kFieldX), py(1 + 21 * i), 0, 0,
                                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    labels[3 + i].MoveWindow(px(kUnitX), py(3 + 21 * i), px(kUnitWidth), py(kLabelHeight));
  }
}

void CDirectionPanelView::ColorScene(bool enable) {
  if (enable) {
    shownScene.SetColors(kFrontColor, kBackColor);
  } else {
    shownScene.SetColors(g_SharedGdiSet.highlightColor, g_SharedGdiSet.shadowColor);
  }
  shownScene.Update(lightModel);
}

void CDirectionPanelView::PassFocusOn(bool last) {
  if (HWND stop = FirstTabStop(last)) ::SetFocus(stop);
}

// Walks the direct children in z-order, which is also the Tab order. Hidden children are skipped,
// so the angle fields do not count while the disc is shown. With last set, the loop runs on and
// keeps the final match; null means there is no usable stop.
HWND CDirectionPanelView::FirstTabStop(bool last) const {
  HWND found = nullptr;
  for (HWND child = GetWindow(GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    const LONG style = ::GetWindowLongA(child, GWL_STYLE);
    if (!(style & WS_TABSTOP) || !::IsWindowVisible(child) || !::IsWindowEnabled(child)) continue;
    found = child;
    if (!last) break;
  }
  return found;
}

LRESULT CDirectionPanelView::HandleNextDlgCtl(WPARAM wParam, LPARAM lParam) {
  if (lParam != 0) {
    ::SetFocus(reinterpret_cast<HWND>(wParam));
    return 0;
  }
  HWND focus = ::GetFocus();
  if (focus != nullptr && IsChild(focus)) {
    // The focus may sit in an edit inside a field, while the tab stops are the panel's own
    // children, so climb to the child that holds it.
    HWND f = focus;
    while (::GetParent(f) != m_hWnd) f = ::GetParent(f);
    const bool backward = wParam != 0;
    HWND last = FirstTabStop(true);
    HWND next = GetNextDlgTabItem(f, backward);
    // GetNextDlgTabItem wraps round at the ends, which would trap the focus in the panel. Going
    // forward, the wrap shows as leaving the last stop; going backward, as arriving at it. With
    // five stops, Tab on the fifth and Shift+Tab on the first both go to the parent.
    const bool handOn = (!backward && f == last) || (backward && next == last);
    if (!handOn && next != nullptr) {
      ::SetFocus(next);
      return 0;
    }
  }
  return ::SendMessageA(GetParent(), WM_NEXTDLGCTL, wParam, lParam);
}

LRESULT CDirectionPanelView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      if (Default() == -1) return -1;
      // The first look follows the window's own state, not a WM_ENABLE that may never come.
      enabled = IsWindowEnabled() ? 1 : 0;
      ColorScene(enabled != 0);
      const RECT tiny{0, 0, 1, 1};
      resetButton.Create("", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, tiny, m_hWnd, kResetButtonId,
                         g_ModuleInstance);
      const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
      // If the angle panel cannot be built, there is no mode button either and the window works as
      // a disc alone.
      if ((cs->style & 1) && CreateAnglePanel()) {
        modeButton.Create("", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, tiny, m_hWnd, kModeButtonId,
                          g_ModuleInstance);
      }
      return 0;
    }
    case WM_SIZE: {
      const LRESULT result = CDirectionView::WindowProc(message, wParam, lParam);
      LayOut(static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam)));
      return result;
    }
    case WM_PAINT:
      if (!angleMode) return CDirectionView::WindowProc(message, wParam, lParam);
      {
        CPaintDC dc(this);
        g_SharedGdiSet.RefreshColors();
        RECT client;
        GetClientRect(&client);
        dc.FillRect(&client, &g_SharedGdiSet.faceBrush);
      }
      return 0;
    case WM_PRINTCLIENT:
      if (!angleMode) return CDirectionView::WindowProc(message, wParam, lParam);
      {
        RECT client;
        GetClientRect(&client);
        ::FillRect(reinterpret_cast<HDC>(wParam), &client, g_SharedGdiSet.faceBrush);
      }
      return 0;
    // Over the disc, 1 claims the background is already erased, which avoids a flash before
    // painting; the angle panel gets the normal erasing.
    case WM_ERASEBKGND: return angleMode ? Default() : 1;
    case WM_LBUTTONDOWN:
    // With the fields showing, a press must not reach the base view, which would treat it as meant
    // for the disc.
    case WM_SETCURSOR: return angleMode ? Default() : CDirectionView::WindowProc(message, wParam, lParam);
    case WM_ENABLE: {
      ColorScene(wParam != 0);
      const LRESULT result = CDirectionView::WindowProc(message, wParam, lParam);
      const BOOL on = wParam != 0;
      resetButton.EnableWindow(on);
      if (anglePanelCreated) {
        modeButton.EnableWindow(on);
        for (CStatic& label : labels) label.EnableWindow(on);
        for (CNumericField* field : angleFields) field->EnableWindow(on);
      }
      return result;
    }
    // The text background and the returned brush have to agree, or the labels would show as blocks
    // on the panel.
    case WM_CTLCOLORSTATIC:
      ::SetBkColor(reinterpret_cast<HDC>(wParam), g_SharedGdiSet.faceColor);
      return reinterpret_cast<LRESULT>(static_cast<HBRUSH>(g_SharedGdiSet.faceBrush));
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (wParam != kModeButtonId && wParam != kResetButtonId) return Default();
      const ButtonDrawFlags flags =
          (enabled ? kDrawFlat : kDrawFlat | kDrawDisabled) | ((item->itemState & ODS_SELECTED) ? kDrawChecked : 0u);
      // The two 12 x 12 pictures lie side by side in one bitmap: reset at x 0, mode at x 12.
      DrawBitmapButton(g_SharedGdiSet.cachedBitmaps, item->hDC, &item->rcItem, kDirectionButtonsBitmapId,
                       wParam == kResetButtonId ? 0 : 12, 0, 12, 12, flags);
      return TRUE;
    }
    case WM_SETFOCUS:
      Default();
      // A drag keeps the focus on the view, for its Ctrl key.
      if (!dragging) PassFocusOn(ShiftHeld());
      return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED: {
      // Read before the base class handles the message, because that may end the drag. If it did
      // and the focus is still on the view, the focus now moves to the first tab stop, which
      // WM_SETFOCUS had put off.
      const bool wasDragging = dragging != 0;
      const LRESULT result = CDirectionView::WindowProc(message, wParam, lParam);
      if (wasDragging && !dragging && ::GetFocus() == m_hWnd) PassFocusOn(false);
      return result;
    }
    case WM_NEXTDLGCTL: return HandleNextDlgCtl(wParam, lParam);
    case WM_COMMAND: {
      const int id = LOWORD(wParam), code = HIWORD(wParam);
      if (id == kResetButtonId && code == BN_CLICKED) {
        ResetRotation();
      } else if (id == kModeButtonId && code == BN_CLICKED) {
        ToggleAnglePanel();
      } else if ((id == kAngleFieldIds[0] || id == kAngleFieldIds[1] || id == kAngleFieldIds[2]) &&
                 code == kSpinChangeNotice) {
        ApplyAngleFields();
      }
      return 0;
    }
    case kDirectionRequest: return DirectionCommand(static_cast<int>(wParam), reinterpret_cast<void*>(lParam));
    default: return CDirectionView::WindowProc(message, wParam, lParam);
  }
}

// FromHandlePermanent finds only windows already attached to an object and makes no temporary one;
// the IsKindOf test comes before the cast, so other kinds of window give null.
CDirectionPanelView* GetDirectionPanel(HWND window) {
  CWnd* wnd = CWnd::FromHandlePermanent(window);
  return wnd != nullptr && wnd->IsKindOf(RUNTIME_CLASS(CDirectionPanelView)) ? static_cast<CDirectionPanelView*>(wnd)
                                                                             : nullptr;
}
