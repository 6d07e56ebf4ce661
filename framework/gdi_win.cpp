#include "framework/gdi.h"

#include "framework/wnd.h"

IMPLEMENT_RUNTIME_CLASS(CGdiObject, CObject)
IMPLEMENT_RUNTIME_CLASS(CPen, CGdiObject)
IMPLEMENT_RUNTIME_CLASS(CBrush, CGdiObject)
IMPLEMENT_RUNTIME_CLASS(CBitmap, CGdiObject)
IMPLEMENT_RUNTIME_CLASS(CDC, CObject)
IMPLEMENT_RUNTIME_CLASS(CPaintDC, CDC)
IMPLEMENT_RUNTIME_CLASS(CClientDC, CDC)

BOOL CGdiObject::Attach(HGDIOBJ object) {
  DeleteObject();
  m_hObject = object;
  return object != nullptr;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ object = m_hObject;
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
  m_hDC = nullptr;
  return dc;
}

BOOL CDC::DeleteDC() {
  if (m_hDC == nullptr) return FALSE;
  return ::DeleteDC(Detach());
}

CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(wnd->m_hWnd) { m_hDC = ::BeginPaint(m_hWnd, &m_ps); }

CPaintDC::~CPaintDC() {
  if (m_hDC != nullptr) ::EndPaint(m_hWnd, &m_ps);
  Detach();
}

CClientDC::CClientDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) { m_hDC = ::GetDC(m_hWnd); }

CClientDC::~CClientDC() {
  if (m_hDC != nullptr) ::ReleaseDC(m_hWnd, m_hDC);
  Detach();
}
