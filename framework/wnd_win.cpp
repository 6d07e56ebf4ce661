/*
 * Ties a window to a C++ object by storing the object's address as a window property, which
 * FrameworkWndProc looks up for each message before calling the virtual WindowProc. CreateEx and
 * SubclassWindow set up the tie, and DetachRouting undoes it. What WindowProc passes on goes
 * through DefWindowProc to the window's earlier procedure or the system default. After
 * WM_NCDESTROY m_hWnd is null again.
 */
#include "framework/wnd.h"

IMPLEMENT_RUNTIME_CLASS(CWnd, CObject)
IMPLEMENT_RUNTIME_CLASS(CButton, CWnd)
IMPLEMENT_RUNTIME_CLASS(CStatic, CWnd)

namespace {

const char kObjectProperty[] = "RelievoCWnd";
// The object whose CreateEx is running: the first message of a framework-class window goes to it.
CWnd* g_creating = nullptr;

}  // namespace

HINSTANCE GetFrameworkInstance() {
  // The module this code is linked into: the DLL inside a host, the program in a test.
  HMODULE self = nullptr;
  ::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       kObjectProperty, &self);
  return self;
}

CWnd::~CWnd() {
  if (m_hWnd != nullptr) {
    // The object dies before its window: stop routing, so no message reaches freed memory.
    HWND window = m_hWnd;
    // Clears m_hWnd, hence the copy above. WindowProc and PostNcDestroy don't run for the
    // destruction that follows.
    DetachRouting();
    ::DestroyWindow(window);
  }
}

CWnd* CWnd::FromHandlePermanent(HWND window) {
  if (window == nullptr) return nullptr;
  return static_cast<CWnd*>(::GetPropA(window, kObjectProperty));
}

void CWnd::AttachRouting(HWND window, WNDPROC superProc) {
  m_hWnd = window;
  m_superProc = superProc;
  ::SetPropA(window, kObjectProperty, this);
}

void CWnd::DetachRouting() {
  if (m_hWnd == nullptr) return;
  ::RemovePropA(m_hWnd, kObjectProperty);
  // Restored only while FrameworkWndProc is still the window's procedure; otherwise one installed
  // later would be overwritten.
  if (m_superProc != nullptr &&
      reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC)) == &CWnd::FrameworkWndProc) {
    ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_superProc));
  }
  m_hWnd = nullptr;
  m_superProc = nullptr;
}

BOOL CWnd::CreateEx(DWORD exStyle, const char* className, const char* text, DWORD style, const RECT& rect, HWND parent,
                    UINT id, HINSTANCE instance, void* param) {
  if (m_hWnd != nullptr) return FALSE;
  // Creations nest when a message handler creates a child, so the outer object is put back
  // afterwards.
  CWnd* outer = g_creating;
  g_creating = this;
  HWND window = ::CreateWindowExA(exStyle, className, text, style, rect.left, rect.top, rect.right - rect.left,
                                  rect.bottom - rect.top, parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                                  instance != nullptr ? instance : GetFrameworkInstance(), param);
  g_creating = outer;
  if (window == nullptr) {
    m_hWnd = nullptr;
    return FALSE;
  }
  // Still null when the class has its own procedure, such as "Button": no message has claimed the
  // window yet.
  if (m_hWnd == nullptr) SubclassWindow(window);
  return TRUE;
}

BOOL CWnd::DestroyWindow() {
  if (m_hWnd == nullptr) return FALSE;
  return ::DestroyWindow(m_hWnd);
}

BOOL CWnd::SubclassWindow(HWND window, WNDPROC superProc) {
  if (m_hWnd != nullptr || window == nullptr || FromHandlePermanent(window) != nullptr) return FALSE;
  WNDPROC current = reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(window, GWLP_WNDPROC));
  if (current == nullptr) return FALSE;
  if (current != &CWnd::FrameworkWndProc) {
    ::SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::FrameworkWndProc));
  }
  // current may be FrameworkWndProc itself; DefWindowProc checks for that, or the call would
  // recurse endlessly.
  AttachRouting(window, superProc != nullptr ? superProc : current);
  return TRUE;
}

HWND CWnd::UnsubclassWindow() {
  HWND window = m_hWnd;
  DetachRouting();
  return window;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A window of a framework class has no procedure of its own behind this object.
  if (m_superProc == nullptr || m_superProc == &CWnd::FrameworkWndProc) {
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
  }
  return ::CallWindowProcA(m_superProc, m_hWnd, message, wParam, lParam);
}

// Passes on the parameters as they arrived, even if the handler changed its copies. Call it only
// while WindowProc is running.
LRESULT CWnd::Default() { return DefWindowProc(m_current.message, m_current.wParam, m_current.lParam); }

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) { return DefWindowProc(message, wParam, lParam); }

LRESULT CALLBACK CWnd::FrameworkWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* wnd = FromHandlePermanent(window);
  // The m_hWnd test lets the object being created claim one window only.
  if (wnd == nullptr && g_creating != nullptr && g_creating->m_hWnd == nullptr) {
    wnd = g_creating;
    wnd->AttachRouting(window, &::DefWindowProcA);
  }
  if (wnd == nullptr) return ::DefWindowProcA(window, message, wParam, lParam);

  // A handler may send its window another message. Restoring outer lets a later Default() still
  // pass on the first one.
  const CurrentMessage outer = wnd->m_current;
  wnd->m_current = {message, wParam, lParam};
  LRESULT result = wnd->WindowProc(message, wParam, lParam);
  wnd->m_current = outer;

  if (message == WM_NCDESTROY) {
    // Runs after WindowProc, so the super procedure has already had WM_NCDESTROY. wnd isn't
    // touched after PostNcDestroy.
    wnd->DetachRouting();
    wnd->PostNcDestroy();
  }
  return result;
}
