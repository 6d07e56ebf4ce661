// Window objects: a CWnd owns the routing of one window's messages to its virtual
// WindowProc. Objects are found from their handle through a window property, so classes
// need no extra window bytes for them.
#pragma once

#include <windows.h>

#include "framework/runtime_class.h"

class CWnd : public CObject {
  DECLARE_RUNTIME_CLASS(CWnd)
 public:
  HWND m_hWnd = nullptr;

  CWnd() = default;
  ~CWnd() override;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  // The object routing this window's messages, or null.
  static CWnd* FromHandlePermanent(HWND window);
  HWND GetSafeHwnd() const { return m_hWnd; }
  operator HWND() const { return m_hWnd; }

  // Creates a window and routes its messages here. A class whose window procedure is
  // FrameworkWndProc sees every message from the first on; any other class is subclassed
  // once CreateWindowEx returns. instance null means the module's instance.
  BOOL CreateEx(DWORD exStyle, const char* className, const char* text, DWORD style, const RECT& rect, HWND parent,
                UINT id, HINSTANCE instance = nullptr, void* param = nullptr);
  BOOL Create(const char* className, const char* text, DWORD style, const RECT& rect, HWND parent, UINT id,
              HINSTANCE instance = nullptr) {
    return CreateEx(0, className, text, style, rect, parent, id, instance);
  }
  BOOL DestroyWindow();

  // Routes an existing window's messages here; its current procedure (or superProc when
  // given) handles what this object passes on.
  BOOL SubclassWindow(HWND window, WNDPROC superProc = nullptr);
  HWND UnsubclassWindow();

  // The current message of this window passed to the super procedure.
  LRESULT Default();
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

  static LRESULT CALLBACK FrameworkWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  // Thin members over the window functions.
  int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
  HWND GetParent() const { return ::GetParent(m_hWnd); }
  HWND GetDlgItem(int id) const { return ::GetDlgItem(m_hWnd, id); }
  HWND GetWindow(UINT command) const { return ::GetWindow(m_hWnd, command); }
  LRESULT SendMessage(UINT m, WPARAM w = 0, LPARAM l = 0) const { return ::SendMessageA(m_hWnd, m, w, l); }
  BOOL PostMessage(UINT m, WPARAM w = 0, LPARAM l = 0) const { return ::PostMessageA(m_hWnd, m, w, l); }
  BOOL ShowWindow(int command) const { return ::ShowWindow(m_hWnd, command); }
  BOOL EnableWindow(BOOL enable = TRUE) const { return ::EnableWindow(m_hWnd, enable); }
  BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
  BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
  BOOL IsChild(HWND window) const { return ::IsChild(m_hWnd, window); }
  BOOL MoveWindow(int x, int y, int w, int h, BOOL repaint = TRUE) const {
    return ::MoveWindow(m_hWnd, x, y, w, h, repaint);
  }
  BOOL SetWindowPos(HWND after, int x, int y, int w, int h, UINT flags) const {
    return ::SetWindowPos(m_hWnd, after, x, y, w, h, flags);
  }
  void GetClientRect(RECT* rect) const { ::GetClientRect(m_hWnd, rect); }
  void GetWindowRect(RECT* rect) const { ::GetWindowRect(m_hWnd, rect); }
  void ScreenToClient(POINT* point) const { ::ScreenToClient(m_hWnd, point); }
  void ClientToScreen(POINT* point) const { ::ClientToScreen(m_hWnd, point); }
  void Invalidate(BOOL erase = TRUE) const { ::InvalidateRect(m_hWnd, nullptr, erase); }
  void InvalidateRect(const RECT* rect, BOOL erase = TRUE) const { ::InvalidateRect(m_hWnd, rect, erase); }
  void UpdateWindow() const { ::UpdateWindow(m_hWnd); }
  BOOL RedrawWindow(const RECT* rect, HRGN region, UINT flags) const {
    return ::RedrawWindow(m_hWnd, rect, region, flags);
  }
  HWND SetCapture() const { return ::SetCapture(m_hWnd); }
  HWND SetFocus() const { return ::SetFocus(m_hWnd); }
  static HWND GetFocus() { return ::GetFocus(); }
  static HWND GetCapture() { return ::GetCapture(); }
  void SetWindowText(const char* text) const { ::SetWindowTextA(m_hWnd, text); }
  int GetWindowText(char* buffer, int capacity) const { return ::GetWindowTextA(m_hWnd, buffer, capacity); }
  void SetFont(HFONT font, BOOL redraw = TRUE) const {
    ::SendMessageA(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
  }
  HFONT GetFont() const { return reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0)); }
  HWND GetNextDlgTabItem(HWND control, BOOL previous) const { return ::GetNextDlgTabItem(m_hWnd, control, previous); }

 protected:
  // Every message of the window; the default passes it to the super procedure.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // Called after WM_NCDESTROY, once the object no longer routes the window.
  virtual void PostNcDestroy() {}

 private:
  void AttachRouting(HWND window, WNDPROC superProc);
  void DetachRouting();

  WNDPROC m_superProc = nullptr;
  struct CurrentMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  } m_current{};
};

// The system button and static classes, subclassed so that derived classes see their messages.
class CButton : public CWnd {
  DECLARE_RUNTIME_CLASS(CButton)
 public:
  BOOL Create(const char* text, DWORD style, const RECT& rect, HWND parent, UINT id, HINSTANCE instance = nullptr) {
    return CWnd::CreateEx(0, "Button", text, style, rect, parent, id, instance);
  }
  int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
  void SetCheck(int check) const { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }
};

class CStatic : public CWnd {
  DECLARE_RUNTIME_CLASS(CStatic)
 public:
  BOOL Create(const char* text, DWORD style, const RECT& rect, HWND parent, UINT id = 0xFFFF,
              HINSTANCE instance = nullptr) {
    return CWnd::CreateEx(0, "Static", text, style, rect, parent, id, instance);
  }
};

// The instance for windows the framework creates: the module the framework is linked into.
HINSTANCE GetFrameworkInstance();
