// The framework's GDI counts. Only the test builds link this file, and they link each
// function below in place of the framework's own (-Wl,--wrap, see CMakeLists.txt): the
// attach, detach and delete of the CGdiObject family, the only places its handles come
// and go. The Windows tree only.
#include "framework/gdi_testing.h"

#if RELIEVO_WINDOWS
#include "framework/gdi.h"

namespace {
long g_objects = 0;
long g_dcs = 0;

// The count after a handle held was replaced by another.
void Count(long& count, const void* before, const void* after) {
  if (before != nullptr && before != after) --count;
  if (after != nullptr && after != before) ++count;
}
}  // namespace

#define THISCALL __attribute__((thiscall))

extern "C" {
BOOL THISCALL __real__ZN10CGdiObject6AttachEPv(CGdiObject* self, HGDIOBJ object);
HGDIOBJ THISCALL __real__ZN10CGdiObject6DetachEv(CGdiObject* self);
BOOL THISCALL __real__ZN10CGdiObject12DeleteObjectEv(CGdiObject* self);
BOOL THISCALL __real__ZN3CDC6AttachEP5HDC__12ReleaseAnyDC(CDC* self, HDC dc, ReleaseAnyDC release);
HDC THISCALL __real__ZN3CDC6DetachEv(CDC* self);
BOOL THISCALL __real__ZN3CDC8DeleteDCEv(CDC* self);

// CGdiObject::Attach
BOOL THISCALL __wrap__ZN10CGdiObject6AttachEPv(CGdiObject* self, HGDIOBJ object) {
  Count(g_objects, self->GetSafeHandle(), object);
  return __real__ZN10CGdiObject6AttachEPv(self, object);
}
// CGdiObject::Detach
HGDIOBJ THISCALL __wrap__ZN10CGdiObject6DetachEv(CGdiObject* self) {
  Count(g_objects, self->GetSafeHandle(), nullptr);
  return __real__ZN10CGdiObject6DetachEv(self);
}
// CGdiObject::DeleteObject
BOOL THISCALL __wrap__ZN10CGdiObject12DeleteObjectEv(CGdiObject* self) {
  Count(g_objects, self->GetSafeHandle(), nullptr);
  return __real__ZN10CGdiObject12DeleteObjectEv(self);
}
// CDC::Attach
BOOL THISCALL __wrap__ZN3CDC6AttachEP5HDC__12ReleaseAnyDC(CDC* self, HDC dc, ReleaseAnyDC release) {
  Count(g_dcs, self->GetSafeHdc(), dc);
  return __real__ZN3CDC6AttachEP5HDC__12ReleaseAnyDC(self, dc, release);
}
// CDC::Detach
HDC THISCALL __wrap__ZN3CDC6DetachEv(CDC* self) {
  Count(g_dcs, self->GetSafeHdc(), nullptr);
  return __real__ZN3CDC6DetachEv(self);
}
// CDC::DeleteDC
BOOL THISCALL __wrap__ZN3CDC8DeleteDCEv(CDC* self) {
  Count(g_dcs, self->GetSafeHdc(), nullptr);
  return __real__ZN3CDC8DeleteDCEv(self);
}
}

long FrameworkGdiObjectCount() { return g_objects; }
long FrameworkDcCount() { return g_dcs; }
#endif
