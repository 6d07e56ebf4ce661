#include "framework/gdi.h"

#include "framework/wnd.h"

IMPLEMENT_RUNTIME_CLASS(CGdiObject, CObject)
IMPLEMENT_RUNTIME_CLASS(CPen, CGdiObject)
IMPLEMENT_RUNTIME_CLASS(CBrush, CGdiObject)
IMPLEMENT_RUNTIME_CLASS(CBitmap, CGdiObject)
IMPLEMENT_RUNTIME_CLASS(CDC, CObject)
IMPLEMENT_RUNTIME_CLASS(CPaintDC, CDC)
IMPLEMENT_RUNTIME_CLASS(CClientDC, CDC)

CPaintDC::CPaintDC(CWnd* wnd) : m_paint(wnd->m_hWnd) { Attach(m_paint.Dc()); }

// The DC is the painting's: given up here, given back by its EndPaint.
CPaintDC::~CPaintDC() { Detach(); }

CClientDC::CClientDC(CWnd* wnd) {
  const HWND window = wnd ? wnd->m_hWnd : nullptr;
  Attach(::GetDC(window), ReleaseAnyDC{true, window});
}
