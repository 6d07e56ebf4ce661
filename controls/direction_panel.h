// The direction panel: a direction view whose disc shows seven lit cubes turning with the
// rotation being picked, a reset button and, when its style has bit 0, an angle panel of three
// numeric fields (rotation angle, polar angle and azimuth of the axis, in degrees) with a
// button that switches between disc and fields. Each drag composes a further rotation.
#pragma once

#include <windows.h>

#include "controls/direction_view.h"
#include "controls/lights.h"
#include "framework/wnd.h"
#include "services/units.h"

// Notice to the parent (WM_COMMAND code) after every change of the rotation.
constexpr int kDirectionRotationChanged = 1134;
// The panel's request message: wParam the code, lParam the data (a Quaternion*).
constexpr UINT kDirectionRequest = WM_USER + 100;
enum : int { kDirectionReset = 10, kDirectionApply = 11, kDirectionRead = 12 };
constexpr int kModeButtonId = 10, kResetButtonId = 11;
constexpr int kAngleFieldIds[3] = {110, 111, 112};
constexpr double kPanelSceneSize = 0.375;

// A button that takes part in its parent's Tab order: Tab and Shift+Tab become WM_NEXTDLGCTL
// requests to the parent.
class CTabButton : public CButton {
  DECLARE_RUNTIME_CLASS(CTabButton)
 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// Any window with the same two Tab handlers (used on the fields' edit boxes).
class CTabAwareWnd : public CWnd {
  DECLARE_RUNTIME_CLASS(CTabAwareWnd)
 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// The panel's numeric field: a spin field with unit, range and value set from the panel, that
// hands WM_NEXTDLGCTL requests from its edit on to the panel.
class CNumericField : public CWnd {
  DECLARE_RUNTIME_CLASS(CNumericField)
 public:
  BOOL Create(DWORD style, const RECT& rect, HWND parent, UINT id);
  // owner: the window that gets the notices (the parent); the remaining arguments are kept
  // for the callers that pass them and have no effect.
  void SetUp(HWND owner, int32_t changeCode, int32_t, int32_t, int32_t, int32_t);
  // The range and the unit; stepIndex and decimals go to the unit's stepping and formatting.
  void SetRange(double minimum, double maximum, int32_t stepIndex, int32_t decimals, int32_t noticeFlags,
                int32_t announceFocus, int32_t, double scale, UnitCode unitCode);
  void SetValue(double value, int32_t);
  double GetValue(int32_t);
  CTabAwareWnd edit;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CDirectionPanelView : public CDirectionView {
  DECLARE_RUNTIME_CLASS(CDirectionPanelView)
 public:
  CDirectionPanelView();
  ~CDirectionPanelView() override;

  int32_t angleMode = 0;
  int32_t anglePanelCreated = 0;
  CTabButton resetButton;
  CTabButton modeButton;
  LightScene referenceScene;
  LightScene shownScene;
  DirectionalLightModel lightModel;
  Quaternion savedRotation;
  Quaternion rotation;
  CNumericField* angleFields[3] = {};
  CStatic labels[6];

  void OnDragStart(const Vec3& start) override;
  void OnDragMove(const Quaternion& q) override;
  void OnDragEnd(const Vec3& current, const Quaternion& q) override;
  void DrawContents(CDC* dc, const ScreenMapping& mapping) override;

  void ResetScene();
  void ApplyRotation(const Quaternion& q);
  void ShowAngles();
  void ApplyAngleFields();
  void ResetRotation();
  void ToggleAnglePanel();
  int32_t DirectionCommand(int code, void* data);
  int32_t CreateAnglePanel();
  LRESULT HandleNextDlgCtl(WPARAM wParam, LPARAM lParam);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void ColorScene(bool enable);
  void LayOut(int width, int height);
  void ShowAnglePanel(bool show);
  HWND FirstTabStop(bool last) const;
  // The focus to the first tab stop, or the last.
  void PassFocusOn(bool last);
};

// The panel object of a direction panel window (null for other windows).
CDirectionPanelView* GetDirectionPanel(HWND window);
