// Thin owners of GDI handles: pens, brushes, bitmaps and device contexts. Each object holds
// one handle through an OwnedHandle and releases it in its destructor. The handles come and
// go only through Attach, Detach and DeleteObject or DeleteDC (gdi_owning_win.cpp).
#pragma once

#include <windows.h>

#include "framework/handle.h"
#include "framework/runtime_class.h"

// Wraps GDI handles in C++ objects whose creation functions make a handle and pass it straight to
// Attach, which releases the one held before and returns FALSE for null. A CGdiObject ends its
// handle with DeleteObject, while a CDC keeps a release step beside its handle, because window DCs
// and memory DCs end differently. The drawing members forward to GDI with the held DC. Selecting
// an object into a CDC only lends its handle, so the object must outlive the selection.
class CWnd;

class CGdiObject : public CObject {
  DECLARE_RUNTIME_CLASS(CGdiObject)
 public:
  CGdiObject() = default;
  ~CGdiObject() override { DeleteObject(); }
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;

  HGDIOBJ GetSafeHandle() const { return m_object.Get(); }
  // Holds object (deleted with this one), deleting the one held before.
  BOOL Attach(HGDIOBJ object);
  // The caller must delete the returned handle, as this object is left empty. Null when nothing
  // was held.
  HGDIOBJ Detach();
  // TRUE means that a handle was held, not that GDI agreed to delete it; the object is empty
  // afterwards either way.
  BOOL DeleteObject();
  int GetObject(int count, void* buffer) const { return ::GetObjectA(GetSafeHandle(), count, buffer); }

 private:
  OwnedHandle<HGDIOBJ, DeleteGdiObject> m_object;
};

class CPen : public CGdiObject {
  DECLARE_RUNTIME_CLASS(CPen)
 public:
  CPen() = default;
  // The constructor drops CreatePen's result, so test GetSafeHandle() for null to notice a
  // failure.
  CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
  // The new pen is made before Attach drops the old one. If making it fails, the old pen is still
  // deleted and the object ends up empty.
  BOOL CreatePen(int style, int width, COLORREF color) { return Attach(::CreatePen(style, width, color)); }
  operator HPEN() const { return static_cast<HPEN>(GetSafeHandle()); }
};

class CBrush : public CGdiObject {
  DECLARE_RUNTIME_CLASS(CBrush)
 public:
  CBrush() = default;
  explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
  BOOL CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }
  // The brush doesn't take over bitmap; whoever owns it still has to delete it.
  BOOL CreatePatternBrush(HBITMAP bitmap) { return Attach(::CreatePatternBrush(bitmap)); }
  operator HBRUSH() const { return static_cast<HBRUSH>(GetSafeHandle()); }
};

class CDC;

class CBitmap : public CGdiObject {
  DECLARE_RUNTIME_CLASS(CBitmap)
 public:
  BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
  }
  BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
  BOOL LoadBitmap(HINSTANCE instance, UINT id) { return Attach(::LoadBitmapA(instance, MAKEINTRESOURCEA(id))); }
  operator HBITMAP() const { return static_cast<HBITMAP>(GetSafeHandle()); }
};

class CDC : public CObject {
  DECLARE_RUNTIME_CLASS(CDC)
 public:
  CDC() = default;
  ~CDC() override { DeleteDC(); }
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  HDC GetSafeHdc() const { return m_dc.Get(); }
  operator HDC() const { return m_dc.Get(); }
  // Holds dc, given back by release with this object; the one held before is given back.
  BOOL Attach(HDC dc, ReleaseAnyDC release = {});
  // The release step is not returned, so the caller must know whether the DC needs ReleaseDC or
  // DeleteDC.
  HDC Detach();
  BOOL DeleteDC();
  // Attach's default release has fromWindow false, so the new DC ends with DeleteDC.
  BOOL CreateCompatibleDC(CDC* dc) { return Attach(::CreateCompatibleDC(dc ? dc->GetSafeHdc() : nullptr)); }

  // Returns the object selected before. Select that one back before deleting object, because GDI
  // won't delete a pen or brush that a DC still has selected.
  HGDIOBJ SelectObject(HGDIOBJ object) { return ::SelectObject(m_dc, object); }
  HGDIOBJ SelectObject(CGdiObject* object) { return ::SelectObject(m_dc, object->GetSafeHandle()); }
  HGDIOBJ SelectStockObject(int index) { return ::SelectObject(m_dc, ::GetStockObject(index)); }

  int SaveDC() { return ::SaveDC(m_dc); }
  // saved is SaveDC's result; a negative value counts back, so -1 undoes the latest save.
  BOOL RestoreDC(int saved) { return ::RestoreDC(m_dc, saved); }
  COLORREF SetBkColor(COLORREF c) { return ::SetBkColor(m_dc, c); }
  COLORREF SetTextColor(COLORREF c) { return ::SetTextColor(m_dc, c); }
  int SetBkMode(int mode) { return ::SetBkMode(m_dc, mode); }
  int IntersectClipRect(int l, int t, int r, int b) { return ::IntersectClipRect(m_dc, l, t, r, b); }
  int ExcludeClipRect(int l, int t, int r, int b) { return ::ExcludeClipRect(m_dc, l, t, r, b); }

  // Leaves out the right column and bottom row: {0, 0, 10, 5} fills x 0 to 9 and y 0 to 4.
  void FillRect(const RECT* rect, HBRUSH brush) { ::FillRect(m_dc, rect, brush); }
  void FillRect(const RECT* rect, CBrush* brush) { ::FillRect(m_dc, rect, *brush); }
  BOOL MoveTo(int x, int y) { return ::MoveToEx(m_dc, x, y, nullptr); }
  BOOL LineTo(int x, int y) { return ::LineTo(m_dc, x, y); }
  BOOL Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_dc, l, t, r, b); }
  BOOL Ellipse(int l, int t, int r, int b) { return ::Ellipse(m_dc, l, t, r, b); }
  BOOL Ellipse(const RECT* r) { return ::Ellipse(m_dc, r->left, r->top, r->right, r->bottom); }
  BOOL Polygon(const POINT* points, int count) { return ::Polygon(m_dc, points, count); }
  BOOL Polyline(const POINT* points, int count) { return ::Polyline(m_dc, points, count); }
  COLORREF SetPixel(int x, int y, COLORREF c) { return ::SetPixel(m_dc, x, y, c); }
  COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_dc, x, y); }
  BOOL BitBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, DWORD rop) {
    return ::BitBlt(m_dc, x, y, w, h, src ? src->GetSafeHdc() : nullptr, sx, sy, rop);
  }
  BOOL PatBlt(int x, int y, int w, int h, DWORD rop) { return ::PatBlt(m_dc, x, y, w, h, rop); }
  BOOL TextOut(int x, int y, const char* text, int length) { return ::TextOutA(m_dc, x, y, text, length); }
  int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_dc, index); }

 private:
  // Attach move-assigns a new OwnedHandle here, so the old DC is released by its own step before
  // the new step replaces it.
  OwnedHandle<HDC, ReleaseAnyDC> m_dc;
};

inline BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
  // The format follows the bitmap selected in dc. A new memory DC holds a monochrome one, so pass
  // a window's DC to get colour. dc must not be null.
  return Attach(::CreateCompatibleBitmap(dc->GetSafeHdc(), width, height));
}

// BeginPaint / EndPaint around one WM_PAINT.
class CPaintDC : public CDC {
  DECLARE_RUNTIME_CLASS(CPaintDC)
 public:
  explicit CPaintDC(CWnd* wnd);
  ~CPaintDC() override;

 private:
  // ~CPaintDC detaches the DC first, then this member calls EndPaint, then ~CDC finds nothing left
  // to delete.
  WindowPaint m_paint;
};

// The DC of a window's client area (the screen's for none), from GetDC and given back to it.
class CClientDC : public CDC {
  DECLARE_RUNTIME_CLASS(CClientDC)
 public:
  // The release step stores the window, so ~CDC can call ReleaseDC and no destructor is needed
  // here.
  explicit CClientDC(CWnd* wnd);
};
