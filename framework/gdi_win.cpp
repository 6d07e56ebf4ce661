/*
 * Implements the GDI owners around two counts of live handles. Deletion goes through Detach, so
 * the handle field and the count change together before GDI is called. Window DCs bypass Attach:
 * their constructors and destructors count them and end them with the call that matches BeginPaint
 * or GetDC.
 */
#include "framework/gdi.h"

#include "framework/wnd.h"

IMPLEMENT_RUNTIME_CLASS(CGdiObject, CObject)
IMPLEMENT_RUNTIME_CLASS(CPen, CGdiObject)
IMPLEMENT_RUNTIME_CLASS(CBrush, CGdiObject)
IMPLEMENT_RUNTIME_CLASS(CBitmap, CGdiObject)
IMPLEMENT_RUNTIME_CLASS(CDC, CObject)
IMPLEMENT_RUNTIME_CLASS(CPaintDC, CDC)
IMPLEMENT_RUNTIME_CLASS(CClientDC, CDC)

namespace {
long g_liveObjects = 0;
long g_liveDCs = 0;
}  // namespace

long FrameworkGdiObjectCount() { return g_liveObjects; }
long FrameworkDcCount() { return g_liveDCs; }

BOOL CGdiObject::Attach(HGDIOBJ object) {
  // The old object goes first, so replacing one leaves the count level: 1, 0, then 1.
  DeleteObject();
  m_hObject = object;
  if (object != nullptr) ++g_liveObjects;
  return object != nullptr;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ object = m_hObject;
  if (object != nullptr) --g_liveObjects;
  m_hObject = nullptr;
  return object;
}

BOOL CGdiObject::DeleteObject() {
  if (m_hObject == nullptr) return FALSE;
  return ::DeleteObject(Detach());
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
  return Attach(::CreateCompatibleBitmap(dc->m_hDC, width, height));
}

BOOL CDC::Attach(HDC dc) {
  DeleteDC();
  m_hDC = dc;
  return dc != nullptr;
}

HDC CDC::Detach() {
  HDC dc = m_hDC;
  if (m_madeDC) --g_liveDCs;
  m_madeDC = false;
  m_hDC = nullptr;
  return dc;
}

BOOL CDC::CreateCompatibleDC(CDC* dc) {
  if (!Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr))) return FALSE;
  // Set after Attach, since releasing an earlier DC clears the flag.
  m_madeDC = true;
  ++g_liveDCs;
  return TRUE;
}

BOOL CDC::DeleteDC() {
  if (m_hDC == nullptr) return FALSE;
  return ::DeleteDC(Detach());
}

CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(wnd->m_hWnd) {
  m_hDC = ::BeginPaint(m_hWnd, &m_ps);
  if (m_hDC != nullptr) ++g_liveDCs;
}

CPaintDC::~CPaintDC() {
  if (m_hDC != nullptr) {
    ::EndPaint(m_hWnd, &m_ps);
    --g_liveDCs;
  }
  // With m_hDC null the base destructor skips DeleteDC; m_madeDC is false, so the count is not
  // lowered twice.
  Detach();
}

CClientDC::CClientDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) {
  m_hDC = ::GetDC(m_hWnd);
  if (m_hDC != nullptr) ++g_liveDCs;
}

CClientDC::~CClientDC() {
  if (m_hDC != nullptr) {
    ::ReleaseDC(m_hWnd, m_hDC);
    --g_liveDCs;
  }
  Detach();
}
