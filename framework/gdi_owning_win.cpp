// Where the CGdiObject family's handles come and go. Only other files call these functions
// (the test builds count the handles passing through them), so none calls another here.
#include "framework/gdi.h"

BOOL CGdiObject::Attach(HGDIOBJ object) {
  m_object.Reset(object);
  return object != nullptr;
}

HGDIOBJ CGdiObject::Detach() { return m_object.Detach(); }

BOOL CGdiObject::DeleteObject() {
  const BOOL held = m_object.Get() != nullptr;
  m_object.Reset();
  return held;
}

BOOL CDC::Attach(HDC dc, ReleaseAnyDC release) {
  m_dc = OwnedHandle<HDC, ReleaseAnyDC>(dc, release);
  return dc != nullptr;
}

HDC CDC::Detach() { return m_dc.Detach(); }

BOOL CDC::DeleteDC() {
  const BOOL held = m_dc.Get() != nullptr;
  m_dc.Reset();
  return held;
}
