/*
 * Drives the direction view and its panel with window messages under Wine, then checks the state,
 * notices, pixels and GDI handles they leave. The fixture builds a hidden dialog with one plain
 * view and one panel, measures their disc and empties the notice list, so a test sees just what
 * its own input caused. Input is sent, not posted, so the control has handled it before the next
 * line reads a field or the list. The notice list, the shared GDI set and the system colours
 * belong to the whole process: use counts are compared with a value taken before the dialog
 * exists, and changed colours are pinned again. The two tab tests build shown dialogs of their own
 * because they follow the keyboard focus.
 */
#include "tests/controls/control_fixture.h"

#include <cmath>

#include "controls/shared_gdi_set.h"

namespace {

using namespace controls_test;

constexpr int kView = 701, kPanel = 702, kBefore = 703, kAfter = 704;

// The text sits in the spin field's edit child, not in the field's own window, hence the extra
// GetDlgItem step.
std::string FieldText(CDirectionPanelView* panel, int i) {
  return WindowText(::GetDlgItem(panel->angleFields[i]->m_hWnd, kSpinEditId));
}

// atoi stops at the decimal point, so "89.9" reads as 89 and an empty text as 0; tests of computed
// angles therefore allow a difference of 1 where pixels are rounded.
int Field(CDirectionPanelView* panel, int i) { return std::atoi(FieldText(panel, i).c_str()); }

// Both controls are 80 by 80 dialog units, so the one centre and radius measured on the plain view
// serve for presses on the panel too.
class DirectionViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to be read before the dialog is created; afterwards it would already include the shares
    // of the two views.
    setUseCount = g_SharedGdiSet.useCount;
    // WS_CLIPCHILDREN is what turns the second control into a panel, and bit 0 adds the angle
    // fields and the mode button.
    dialog.Add(kDirectionViewClassName, 0, 4, 4, 80, 80, kView)
        .Add(kDirectionViewClassName, WS_CLIPCHILDREN | 1, 90, 4, 80, 80, kPanel);
    ASSERT_NE(dialog.Create(180, 90), nullptr);
    view = GetDirectionView(dialog.Item(kView));
    panel = GetDirectionPanel(dialog.Item(kPanel));
    ASSERT_NE(view, nullptr);
    ASSERT_NE(panel, nullptr);
    // Dialog units depend on the font, so the disc is measured in client pixels and not computed
    // from the 80 by 80 of the template.
    RECT c;
    ::GetClientRect(view->m_hWnd, &c);
    centre = {c.right / 2, c.bottom / 2};
    radius = DiscRadius(c.right, c.bottom);
    // Create empties the list before it builds the dialog; this second clearing drops what arrived
    // during the building.
    Notices().clear();
  }
  // Keeps the order of arrival, so a comparison with a list also catches a swapped, doubled or
  // missing notice, which a count would not.
  std::vector<int> Codes(int id) {
    std::vector<int> codes;
    for (const Notice& n : Notices()) {
      if (n.message == WM_COMMAND && n.id == id) codes.push_back(n.code);
    }
    return codes;
  }
  // The nines are no rotation a test expects, so a request that answers 1 without writing the
  // result still fails the comparison that follows.
  Quaternion PanelRotation() {
    Quaternion q{9, 9, 9, 9};
    EXPECT_EQ(::SendMessageA(panel->m_hWnd, kDirectionRequest, kDirectionRead, reinterpret_cast<LPARAM>(&q)), 1);
    return q;
  }
  TestDialog dialog;
  // Both pointers come from the windows of the dialog and stop being usable once those windows are
  // destroyed.
  CDirectionView* view = nullptr;
  CDirectionPanelView* panel = nullptr;
  POINT centre{};
  int radius = 0;
  int32_t setUseCount = 0;
};

TEST_F(DirectionViewTest, TheStyleChoosesThePlainViewOrThePanel) {
  EXPECT_EQ(GetDirectionPanel(view->m_hWnd), nullptr);
  // Each of the two views takes one share of the GDI set.
  EXPECT_EQ(g_SharedGdiSet.useCount, setUseCount + 2);
  EXPECT_EQ(view->mapping.scaleX, radius);
  // Window y grows downwards while the scene's y grows upwards, so the vertical scale is negative:
  // y = 1 lands radius pixels above the centre.
  EXPECT_EQ(view->mapping.scaleY, -radius);
  EXPECT_EQ(view->mapping.offsetX, centre.x);
  EXPECT_NE(::GetDlgItem(panel->m_hWnd, kResetButtonId), nullptr);
  EXPECT_NE(::GetDlgItem(panel->m_hWnd, kModeButtonId), nullptr);
  EXPECT_EQ(panel->anglePanelCreated, 1);
  // A panel without bit 0 has neither the angle panel nor the mode button.
  TestDialog plain;
  plain.Add(kDirectionViewClassName, WS_CLIPCHILDREN, 4, 4, 80, 80, kPanel);
  ASSERT_NE(plain.Create(90, 90), nullptr);
  CDirectionPanelView* bare = GetDirectionPanel(plain.Item(kPanel));
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->anglePanelCreated, 0);
  EXPECT_EQ(::GetDlgItem(bare->m_hWnd, kModeButtonId), nullptr);
}

TEST_F(DirectionViewTest, ASizingFrameViewIsMadeAtItsCreateMessage) {
  // WM_GETMINMAXINFO comes before WM_NCCREATE here; it carries no CREATESTRUCT.
  TestDialog framed;
  // WS_THICKFRAME is what brings the early message, so a panel found here shows that the message
  // without a CREATESTRUCT did no harm to the creation after it.
  framed.Add(kDirectionViewClassName, WS_THICKFRAME | WS_CLIPCHILDREN, 4, 4, 80, 80, kPanel);
  ASSERT_NE(framed.Create(90, 90), nullptr);
  EXPECT_NE(GetDirectionPanel(framed.Item(kPanel)), nullptr);
}

TEST_F(DirectionViewTest, APressAndReleaseAtTheCentreIsTheIdentity) {
  HWND w = view->m_hWnd;
  Press(w, centre.x, centre.y);
  EXPECT_EQ(view->dragging, 1);
  EXPECT_EQ(::GetCapture(), w);
  // The offscreen surface exists for the length of the drag: composing starts at the press and has
  // stopped after the release.
  EXPECT_TRUE(view->offscreen.IsComposing());
  Release(w, centre.x, centre.y);
  EXPECT_EQ(view->dragging, 0);
  EXPECT_NE(::GetCapture(), w);
  EXPECT_FALSE(view->offscreen.IsComposing());
  // Start and end are the same point, which gives no turn at all. No move was sent, so the notices
  // are just the start and the end.
  EXPECT_EQ(view->drag.rotation, (Quaternion{0, 0, 0, 1}));
  EXPECT_EQ(Codes(kView), (std::vector<int>{kDirectionDragStarted, kDirectionDragEnded}));
}

TEST_F(DirectionViewTest, ADragToTheRimIsAHalfTurn) {
  HWND w = view->m_hWnd;
  Press(w, centre.x, centre.y);
  Move(w, centre.x + radius / 2, centre.y);
  Move(w, centre.x + radius, centre.y);
  Release(w, centre.x + radius, centre.y);
  EXPECT_EQ(view->drag.start, (Vec3{0, 0, 1}));
  EXPECT_NEAR(view->drag.current.x, 1.0, 1e-12);
  // The turn is twice the angle between the two points on the sphere. From (0, 0, 1) to (1, 0, 0)
  // the cross product is (0, 1, 0) and the dot product 0; these are the quaternion's vector part
  // and w. With w = cos(half the angle) = 0, the angle is 180 degrees about y.
  EXPECT_EQ(view->drag.rotation, (Quaternion{0, 1, 0, 0}));
  EXPECT_EQ(Codes(kView),
            (std::vector<int>{kDirectionDragStarted, kDirectionDragMoved, kDirectionDragMoved, kDirectionDragEnded}));
  // Outside the disc the point lands on the rim.
  Press(w, centre.x, centre.y - 3 * radius);
  // The press lies three radii above the centre, possibly at a negative client y, which the
  // message carries as a signed 16-bit value. Its distance is cut to 1, which leaves no height
  // towards the viewer, so z is 0.
  EXPECT_NEAR(view->drag.start.y, 1.0, 1e-12);
  EXPECT_EQ(view->drag.start.z, 0.0);
  Release(w, centre.x, centre.y - 3 * radius);
}

TEST_F(DirectionViewTest, ControlDuringTheDragConstrainsItAtOnce) {
  HWND w = view->m_hWnd;
  Press(w, centre.x + 7, centre.y - 5);
  // A key message carries no mouse position, so the real cursor is put on the point of the last
  // move before Ctrl goes down. The copy in client coordinates is used for the move first, as
  // ClientToScreen overwrites it.
  POINT screen{centre.x + radius / 2, centre.y - radius / 3};
  Move(w, screen.x, screen.y);
  ::ClientToScreen(w, &screen);
  ::SetCursorPos(screen.x, screen.y);
  Notices().clear();
  ::SendMessageA(w, WM_KEYDOWN, VK_CONTROL, 1);
  // The key alone causes a moved notice; the mouse has not stirred since the list was cleared.
  EXPECT_EQ(Codes(kView), (std::vector<int>{kDirectionDragMoved}));
  // Counts the polar angle in steps of 15 degrees, which must come out whole: 30 degrees gives 2,
  // while an unconstrained 37 degrees would give 2.47 and fail.
  const double steps = view->drag.current.PolarAngle() / (kPi / 12);
  EXPECT_NEAR(steps, std::round(steps), 1e-9);
  ::SendMessageA(w, WM_KEYDOWN, VK_CONTROL, 1 | (1 << 30));  // a repeat: nothing
  ::SendMessageA(w, WM_KEYUP, VK_CONTROL, static_cast<LPARAM>(0xC0000001u));
  // One notice from the first key-down, none from the repeat and one from the key-up, which lifts
  // the constraint at once as well.
  EXPECT_EQ(Codes(kView).size(), 2u);
  Release(w, centre.x, centre.y);
  // Ctrl at the press near the top snaps the start to +y.
  ::SendMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, Point(centre.x + 2, centre.y - radius + 2));
  EXPECT_NEAR(view->drag.start.x, 0.0, 1e-15);
  EXPECT_NEAR(view->drag.start.y, 1.0, 1e-15);
  EXPECT_NEAR(view->drag.start.z, 0.0, 1e-15);
  // The constraint is taken from the MK_CONTROL bit of the press; no key message came before it.
  EXPECT_EQ(view->drag.constrained, 1);
  ::SendMessageA(w, WM_LBUTTONUP, MK_CONTROL, Point(centre.x + 2, centre.y - radius + 2));
}

TEST_F(DirectionViewTest, TheDragDrawsItsArcAndTheConstrainingCircle) {
  HWND w = view->m_hWnd;
  // Adds 1 for each pixel of exactly this colour; a neighbouring shade does not count.
  const auto count = [](const RgbPicture& p, uint32_t color) {
    int n = 0;
    for (int y = 0; y < p.height; ++y) {
      for (int x = 0; x < p.width; ++x) n += PixelAt(p, x, y) == color;
    }
    return n;
  };
  // The dialog is hidden, so the picture is taken through WM_PRINTCLIENT and not from the screen.
  const RgbPicture idle = PaintControl(w);
  EXPECT_EQ(PixelAt(idle, centre.x, centre.y), RGB(192, 192, 192));  // the disc's face
  EXPECT_EQ(count(idle, RGB(255, 255, 0)), 0);
  Press(w, centre.x, centre.y);
  Move(w, centre.x + radius / 2, centre.y - radius / 3);
  const RgbPicture arc = PaintControl(w);
  // The limits are loose floors taken from the radius, since the exact number of pixels depends on
  // how the line is rasterised.
  EXPECT_GT(count(arc, RGB(255, 255, 0)), radius / 3);  // the arc colour 0x00FFFF
  // A free drag must not show the constraining circle.
  EXPECT_EQ(count(arc, RGB(127, 127, 0)), 0);
  Release(w, centre.x + radius / 2, centre.y - radius / 3);
  ::SendMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, Point(centre.x + 3, centre.y - radius + 3));
  ::SendMessageA(w, WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL, Point(centre.x + radius / 2, centre.y));
  const RgbPicture constrained = PaintControl(w);
  EXPECT_GT(count(constrained, RGB(127, 127, 0)), radius / 2);  // the circle in half intensity
  ::SendMessageA(w, WM_LBUTTONUP, MK_CONTROL, Point(centre.x + radius / 2, centre.y));
}

TEST_F(DirectionViewTest, LosingTheCaptureEndsTheDragAndItsSurface) {
  HWND w = view->m_hWnd;
  Press(w, centre.x, centre.y);
  // The handle's value is kept because the view gives it up at the end of the drag. GetObjectType
  // answers 0 for a handle that has been deleted, which is how the tests here see that the surface
  // is gone.
  const HDC surface = view->offscreen.GetSafeHdc();
  ::SetCapture(dialog.Handle());
  // SetCapture on another window sends WM_CAPTURECHANGED to the view before it returns, so the
  // drag is already over here without a button release.
  EXPECT_EQ(view->dragging, 0);
  EXPECT_EQ(::GetObjectType(surface), 0u);
  EXPECT_EQ(Codes(kView), (std::vector<int>{kDirectionDragStarted, kDirectionDragEnded}));
  ::ReleaseCapture();
  Move(w, centre.x + 10, centre.y);  // no drag: nothing turns
  EXPECT_EQ(Codes(kView).size(), 2u);
}

TEST_F(DirectionViewTest, APaintDuringTheDragLeavesTheDragsSurfaceAlone) {
  HWND w = view->m_hWnd;
  Press(w, centre.x, centre.y);
  const HDC surface = view->offscreen.GetSafeHdc();
  ::InvalidateRect(w, nullptr, FALSE);
  ::SendMessageA(w, WM_PAINT, 0, 0);
  // A paint in the middle of a drag must neither replace nor end the surface that later moves go
  // on drawing to; the same handle, still composing, shows both.
  EXPECT_EQ(view->offscreen.GetSafeHdc(), surface);
  EXPECT_TRUE(view->offscreen.IsComposing());
  Move(w, centre.x + 5, centre.y);
  Release(w, centre.x + 5, centre.y);
  // The release after the paint still frees that same surface.
  EXPECT_EQ(::GetObjectType(surface), 0u);
}

TEST_F(DirectionViewTest, DestroyingTheDialogInADragLeavesNothingBehind) {
  HWND w = view->m_hWnd;
  Press(w, centre.x, centre.y);
  const HDC surface = view->offscreen.GetSafeHdc();
  // Read while the set is alive, since the set forgets its handles when its last user goes.
  const HGDIOBJ pen = g_SharedGdiSet.blackPen.GetSafeHandle();
  ::DestroyWindow(dialog.Handle());
  EXPECT_EQ(::GetObjectType(surface), 0u);
  EXPECT_EQ(g_SharedGdiSet.useCount, setUseCount);
  // The set's objects go with its last user. If something else held a share before this test, the
  // pen and the cache must live on, so they are checked just for a starting count of 0.
  if (setUseCount == 0) {
    EXPECT_EQ(::GetObjectType(pen), 0u);
    EXPECT_EQ(g_SharedGdiSet.cachedBitmaps, 0u);
  }
  EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(DirectionViewTest, TheSharedSetLivesWhileAViewDoes) {
  // The counts below are absolute, 1 and then 0, so the test needs a process where nothing else
  // holds the set.
  ASSERT_EQ(setUseCount, 0);
  // Taken while the set holds its bitmap cache, hence the expected caches - 1 once the last view
  // is gone.
  const int caches = GetBitmapCacheUseCount();
  const HGDIOBJ brush = g_SharedGdiSet.faceBrush.GetSafeHandle();
  EXPECT_EQ(::GetObjectType(brush), static_cast<DWORD>(OBJ_BRUSH));
  EXPECT_NE(g_SharedGdiSet.cachedBitmaps, 0u);
  ::DestroyWindow(view->m_hWnd);
  // From 2 to 1: the panel still uses the set, so the pen must still be a live object.
  EXPECT_EQ(g_SharedGdiSet.useCount, 1);
  EXPECT_EQ(::GetObjectType(g_SharedGdiSet.blackPen.GetSafeHandle()), static_cast<DWORD>(OBJ_PEN));
  // A change of the system colours reaches the next paint.
  const INT element = COLOR_BTNFACE;
  const COLORREF green = RGB(0, 160, 0);
  ::SetSysColors(1, &element, &green);
  ::SendMessageA(panel->m_hWnd, WM_PAINT, 0, 0);
  // The brush is asked for again after the paint, since the handle read at the top of the test
  // belongs to the old colour.
  LOGBRUSH lb{};
  ::GetObjectA(g_SharedGdiSet.faceBrush.GetSafeHandle(), sizeof lb, &lb);
  // An ASSERT here would leave the test on failure before the next line restores the colours.
  EXPECT_EQ(lb.lbColor, green);
  PinClassicColors();
  ::DestroyWindow(panel->m_hWnd);
  EXPECT_EQ(g_SharedGdiSet.useCount, 0);
  EXPECT_EQ(g_SharedGdiSet.faceBrush.GetSafeHandle(), nullptr);
  EXPECT_EQ(GetBitmapCacheUseCount(), caches - 1);
}

TEST_F(DirectionViewTest, AFreshPanelIsTheIdentityInItsOwnColours) {
  EXPECT_EQ(PanelRotation(), (Quaternion{0, 0, 0, 1}));
  EXPECT_EQ(panel->enabled, 1);  // taken from the window at creation
  EXPECT_EQ(panel->shownScene.first.base[0], 0x0000FFu);
  EXPECT_EQ(panel->shownScene.first.base[1], 0xFF0000u);
  // An unknown request and a read without a place to write to are both answered with 0.
  EXPECT_EQ(::SendMessageA(panel->m_hWnd, kDirectionRequest, 99, 0), 0);
  EXPECT_EQ(::SendMessageA(panel->m_hWnd, kDirectionRequest, kDirectionRead, 0), 0);
}

TEST_F(DirectionViewTest, RequestsSetTheRotationAndTheFieldsShowIt) {
  // A turn by 90 degrees has sin 45 and cos 45 in its quaternion, as the half angle goes in.
  const double s = std::sin(kPi / 4), c = std::cos(kPi / 4);
  Quaternion aboutZ{0, 0, s, c};
  EXPECT_EQ(::SendMessageA(panel->m_hWnd, kDirectionRequest, kDirectionApply, reinterpret_cast<LPARAM>(&aboutZ)), 1);
  EXPECT_EQ(Codes(kPanel), (std::vector<int>{kDirectionRotationChanged}));
  // Field 0 is the angle of the turn, field 1 the axis's polar angle from z, field 2 its azimuth.
  EXPECT_EQ(Field(panel, 0), 90);
  EXPECT_EQ(Field(panel, 1), 0);
  EXPECT_EQ(Field(panel, 2), 0);  // the axis lies on z: the fallback azimuth
  Quaternion q = PanelRotation();
  EXPECT_NEAR(q.z, s, 1e-12);
  EXPECT_EQ(::SendMessageA(panel->m_hWnd, kDirectionRequest, kDirectionReset, 0), 1);
  EXPECT_EQ(PanelRotation(), (Quaternion{0, 0, 0, 1}));
  EXPECT_EQ(Field(panel, 0), 0);
  // Typed angles rebuild the rotation: 90 degrees about +x.
  HWND edit = ::GetDlgItem(panel->angleFields[0]->m_hWnd, kSpinEditId);
  ::SetWindowTextA(::GetDlgItem(panel->angleFields[1]->m_hWnd, kSpinEditId), "90");
  ::SetWindowTextA(edit, "90");
  // The polar angle was typed while the turn was still 0, so the rotation stayed the identity and
  // the field itself had to keep the axis. Had it been written back as 0, the turn of 90 would now
  // be about z and x would be 0.
  q = PanelRotation();
  EXPECT_NEAR(q.x, s, 1e-9);
  EXPECT_NEAR(q.w, c, 1e-9);
}

TEST_F(DirectionViewTest, DragsComposeAndAFullTurnComesBackToTheStart) {
  HWND w = panel->m_hWnd;
  // Up from the centre by half the radius turns 60 degrees about -x; two drags compose.
  for (int drag = 0; drag < 2; ++drag) {
    const Quaternion before = PanelRotation();
    Press(w, centre.x, centre.y);
    Move(w, centre.x, centre.y - radius / 2);
    EXPECT_EQ(PanelRotation(), before);  // the rotation changes only at the release
    Release(w, centre.x, centre.y - radius / 2);
    EXPECT_NE(PanelRotation(), before);
  }
  Quaternion q = PanelRotation();
  // With z = sqrt(1 - 0.25), the dot product of start and end is sqrt(0.75), the cosine of 30
  // degrees, and the drag turns by twice that. The tolerance covers radius / 2 being cut to a
  // whole pixel.
  EXPECT_NEAR(q.RotationAngle(), 2 * 2 * std::acos(std::sqrt(0.75)), 0.05);  // twice 60 degrees
  EXPECT_NEAR(Field(panel, 1), 90, 1);  // the axis is x: polar angle 90, azimuth 0 (or 180)
  // A drag from the left rim across the disc to the right rim turns the scene a whole turn.
  ::SendMessageA(w, kDirectionRequest, kDirectionReset, 0);
  Press(w, centre.x - radius, centre.y);
  // Steps of 4 pixels can stop short of the right rim, so the exact end point is sent once more
  // after the loop.
  for (int x = centre.x - radius + 4; x <= centre.x + radius; x += 4) Move(w, x, centre.y);
  Move(w, centre.x + radius, centre.y);
  Release(w, centre.x + radius, centre.y);
  q = PanelRotation();
  // Start (-1, 0, 0) and end (1, 0, 0) have the dot product -1 and no cross product. That is the
  // same orientation as w = 1 but counts as 2 * acos(-1) = 360 degrees, so the field shows 360 and
  // not 0.
  EXPECT_NEAR(q.w, -1.0, 1e-12);
  EXPECT_EQ(Field(panel, 0), 360);
  // With a zero vector part there is no axis to normalise; a division by its length would leave
  // NaN here.
  EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z));
}

TEST_F(DirectionViewTest, DisablingGreysTheSceneAndEveryChild) {
  HWND w = panel->m_hWnd;
  ::EnableWindow(w, FALSE);
  EXPECT_EQ(panel->enabled, 0);
  EXPECT_EQ(panel->shownScene.first.base[0], g_SharedGdiSet.highlightColor);
  EXPECT_EQ(panel->shownScene.first.base[1], g_SharedGdiSet.shadowColor);
  // Disabling a parent does not set the disabled state of its children, so the panel has to do
  // that for each child itself.
  for (HWND child = ::GetWindow(w, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    EXPECT_FALSE(::IsWindowEnabled(child));
  }
  ::EnableWindow(w, TRUE);
  EXPECT_EQ(panel->shownScene.first.base[0], 0x0000FFu);
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(w, kResetButtonId)));
}

TEST_F(DirectionViewTest, TheModeButtonSwitchesToTheAngleFields) {
  HWND w = panel->m_hWnd;
  HWND reset = ::GetDlgItem(w, kResetButtonId);
  ::SendMessageA(w, WM_COMMAND, MAKEWPARAM(kModeButtonId, BN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(w, kModeButtonId)));
  EXPECT_EQ(panel->angleMode, 1);
  // The style bit is read because IsWindowVisible also asks for visible parents, and this dialog
  // is hidden.
  EXPECT_FALSE(::GetWindowLongA(reset, GWL_STYLE) & WS_VISIBLE);
  EXPECT_TRUE(::GetWindowLongA(panel->angleFields[2]->m_hWnd, GWL_STYLE) & WS_VISIBLE);
  Press(w, centre.x, centre.y);  // no disc to drag in angle mode
  EXPECT_EQ(panel->dragging, 0);
  ::SendMessageA(w, WM_COMMAND, MAKEWPARAM(kModeButtonId, BN_CLICKED), 0);
  EXPECT_EQ(panel->angleMode, 0);
  EXPECT_TRUE(::GetWindowLongA(reset, GWL_STYLE) & WS_VISIBLE);
  // The reset button resets and tells the parent.
  Quaternion q{0, 1, 0, 0};
  ::SendMessageA(w, kDirectionRequest, kDirectionApply, reinterpret_cast<LPARAM>(&q));
  // The apply request sends a rotation notice too; without this clearing, the reset's own notice
  // could not be told from it.
  Notices().clear();
  ::SendMessageA(w, WM_COMMAND, MAKEWPARAM(kResetButtonId, BN_CLICKED), reinterpret_cast<LPARAM>(reset));
  EXPECT_EQ(PanelRotation(), (Quaternion{0, 0, 0, 1}));
  EXPECT_EQ(Codes(kPanel), (std::vector<int>{kDirectionRotationChanged}));
}

// The pixel width of a text in a window's own font.
int TextWidth(HWND w, const std::string& text) {
  HDC dc = ::GetDC(w);
  // A fresh DC holds the system font, so the window's font must be selected or the widths would be
  // those of another font.
  HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageA(w, WM_GETFONT, 0, 0)));
  SIZE size{};
  ::GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  ::SelectObject(dc, old);
  ::ReleaseDC(w, dc);
  return size.cx;
}

TEST_F(DirectionViewTest, TheAngleFieldsAndLabelsShowTheirTexts) {
  for (int i = 0; i < 3; ++i) {
    HWND edit = ::GetDlgItem(panel->angleFields[i]->m_hWnd, kSpinEditId);
    RECT client;
    ::GetClientRect(edit, &client);
    const DWORD margins = static_cast<DWORD>(::SendMessageA(edit, EM_GETMARGINS, 0, 0));
    // EM_GETMARGINS packs the left margin in the low word and the right one in the high word; what
    // remains is the width for text.
    const int room = client.right - LOWORD(margins) - HIWORD(margins);
    EXPECT_LE(TextWidth(edit, "-180.0"), room) << i;
    EXPECT_LE(TextWidth(edit, "-360.0"), room) << i;
  }
  // Fields and labels are both measured in screen coordinates, so their edges compare without
  // conversion.
  RECT fieldRects[3];
  for (int i = 0; i < 3; ++i) {
    ::GetWindowRect(panel->angleFields[i]->m_hWnd, &fieldRects[i]);
  }
  // Labels 0 to 2 stand left of fields 0 to 2, labels 3 to 5 right of the same fields: label 4
  // belongs to field 4 % 3 = 1.
  for (int i = 0; i < 6; ++i) {
    HWND label = panel->labels[i].m_hWnd;
    RECT client, box;
    ::GetClientRect(label, &client);
    ::GetWindowRect(label, &box);
    EXPECT_LE(TextWidth(label, WindowText(label)), client.right) << WindowText(label);
    // Beside its field, not over it.
    const RECT& field = fieldRects[i % 3];
    if (i < 3) {
      EXPECT_LE(box.right, field.left) << i;
    } else {
      EXPECT_GE(box.left, field.right) << i;
    }
  }
}

// Tab through a shown dialog: a button, the panel's children, a button; and back.
TEST(DirectionPanelTabs, TabWalksThroughThePanelsChildrenAndOut) {
  TestDialog dialog;
  dialog.Add("Button", WS_TABSTOP, 4, 4, 30, 14, kBefore, "A")
      .Add(kDirectionViewClassName, WS_CLIPCHILDREN | WS_TABSTOP | 1, 40, 4, 80, 80, kPanel)
      .Add("Button", WS_TABSTOP, 130, 4, 30, 14, kAfter, "B");
  // Shown, because dialog navigation passes over hidden controls.
  HWND d = dialog.Create(170, 90, true);
  ASSERT_NE(d, nullptr);
  ::SetForegroundWindow(d);
  CDirectionPanelView* panel = GetDirectionPanel(dialog.Item(kPanel));
  ASSERT_NE(panel, nullptr);
  HWND reset = ::GetDlgItem(panel->m_hWnd, kResetButtonId), mode = ::GetDlgItem(panel->m_hWnd, kModeButtonId);
  // Sends one Tab to the focused window the way a message loop would and returns the window that
  // has the focus afterwards.
  const auto tab = [&](bool shift) {
    // The dialog code looks up Shift in the thread's key state, which a hand-made message does not
    // change, so the table is set directly; 0x80 marks a key as down.
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    ::SetKeyboardState(keys);
    MSG m{::GetFocus(), WM_KEYDOWN, VK_TAB, 1, 0, {}};
    if (!::IsDialogMessageA(d, &m)) {
      ::TranslateMessage(&m);
      ::DispatchMessageA(&m);
    }
    // Shift must be up again, or later key handling on this thread would still see it held.
    keys[VK_SHIFT] = 0;
    ::SetKeyboardState(keys);
    return ::GetFocus();
  };
  ::SetFocus(dialog.Item(kBefore));
  ASSERT_EQ(::GetFocus(), dialog.Item(kBefore));
  EXPECT_EQ(tab(false), reset);  // into the panel: its first tab stop
  EXPECT_EQ(tab(false), mode);
  EXPECT_EQ(tab(false), dialog.Item(kAfter));  // out of the last child
  EXPECT_EQ(tab(true), mode);                  // back in at the last tab stop
  EXPECT_EQ(tab(true), reset);
  EXPECT_EQ(tab(true), dialog.Item(kBefore));  // out of the first child
  // In angle mode the fields' edits take part too.
  ::SendMessageA(panel->m_hWnd, WM_COMMAND, MAKEWPARAM(kModeButtonId, BN_CLICKED), 0);
  ::SetFocus(mode);
  // Shift+Tab from the mode button lands on the edit inside the last angle field, not on the
  // field's window, hence IsChild.
  HWND last = tab(true);
  EXPECT_TRUE(::IsChild(panel->angleFields[2]->m_hWnd, last)) << last;
  EXPECT_EQ(tab(false), mode);
  EXPECT_EQ(tab(false), dialog.Item(kAfter));
}

// Ctrl pressed during a drag goes to the window with the focus: on the panel that is the view.
TEST(DirectionPanelTabs, ControlDuringADragOnThePanelReachesTheView) {
  TestDialog dialog;
  dialog.Add("Button", WS_TABSTOP, 4, 4, 30, 14, kBefore, "A")
      .Add(kDirectionViewClassName, WS_CLIPCHILDREN | WS_TABSTOP | 1, 40, 4, 80, 80, kPanel);
  HWND d = dialog.Create(130, 90, true);
  ASSERT_NE(d, nullptr);
  ::SetForegroundWindow(d);
  CDirectionPanelView* panel = GetDirectionPanel(dialog.Item(kPanel));
  ASSERT_NE(panel, nullptr);
  HWND w = panel->m_hWnd;
  RECT c;
  ::GetClientRect(w, &c);
  const POINT centre{c.right / 2, c.bottom / 2};
  const int radius = DiscRadius(c.right, c.bottom);
  // The focus starts once outside the panel and once on a child of it; in both cases the press
  // must move it to the panel's own window.
  for (HWND before : {dialog.Item(kBefore), ::GetDlgItem(w, kResetButtonId)}) {
    ::SetFocus(before);
    Press(w, centre.x + 7, centre.y - 5);
    EXPECT_EQ(::GetFocus(), w);
    POINT p{centre.x + radius / 2, centre.y - radius / 3};
    Move(w, p.x, p.y);
    ::ClientToScreen(w, &p);
    ::SetCursorPos(p.x, p.y);
    Notices().clear();
    ::SendMessageA(::GetFocus(), WM_KEYDOWN, VK_CONTROL, 1);
    // The list was cleared after the move, so this one notice comes from Ctrl going down, and the
    // key-up later makes it two.
    EXPECT_EQ(CountNotices(WM_COMMAND, kPanel, kDirectionDragMoved), 1);
    const double steps = panel->drag.current.PolarAngle() / (kPi / 12);
    EXPECT_NEAR(steps, std::round(steps), 1e-9);
    ::SendMessageA(::GetFocus(), WM_KEYUP, VK_CONTROL, static_cast<LPARAM>(0xC0000001u));
    EXPECT_EQ(CountNotices(WM_COMMAND, kPanel, kDirectionDragMoved), 2);
    Release(w, centre.x, centre.y);
    // After the drag the focus is back on the panel's first tab stop.
    EXPECT_EQ(::GetFocus(), ::GetDlgItem(w, kResetButtonId));
  }
}

}  // namespace
