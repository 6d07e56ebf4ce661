#include "framework/gdi.h"

#include "framework/wnd.h"

IMPLEMENT_RUNTIME_CLASS(CGdiObject, CObject)
IMPLEMENT_RUNTIME_CLASS(CPen, CGdiObject)
IMPLEMENT_RUNTIME_CLASS(CBrush, CGdiObject)
IMPLEMENT_RUNTIME_CLASS(CBitmap, CGdiObject)
IMPLEMENT_RUNTIME_CLASS(CDC, CObject)
IMPLEMENT_RUNTIME_CLASS(CPaintDC, CDC)
IMPLEMENT_RUNTIME_CLASS(CClientDC, CDC)

CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(wnd->m_hWnd) { Attach(::BeginPaint(m_hWnd, &m_ps)); }

// The DC is the painting's: given up, then EndPaint gives it back.
CPaintDC::~CPaintDC() {
  if (Detach() != nullptr) ::EndPaint(m_hWnd, &m_ps);
}

CClientDC::CClientDC(CWnd* wnd) {
  const HWND window = wnd ? wnd->m_hWnd : nullptr;
  Attach(::GetDC(window), ReleaseAnyDC{true, window});
}
