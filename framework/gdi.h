// Thin owners of GDI handles: pens, brushes, bitmaps and device contexts. Each object holds
// one handle and releases it in its destructor.
#pragma once

#include <windows.h>

#include "framework/runtime_class.h"

class CWnd;

// How many GDI objects and DCs the framework's owners hold now: objects attached to a
// CGdiObject, memory DCs a CDC made, window DCs of CClientDC and CPaintDC. A closed dialog
// that leaves these above where they were leaks.
long FrameworkGdiObjectCount();
long FrameworkDcCount();

// Copying is deleted because two owners would delete the same handle twice. A null m_hObject means
// nothing is owned.
class CGdiObject : public CObject {
  DECLARE_RUNTIME_CLASS(CGdiObject)
 public:
  HGDIOBJ m_hObject = nullptr;

  CGdiObject() = default;
  // The derived pens, brushes and bitmaps declare no destructor of their own, so their handles are
  // released here.
  ~CGdiObject() override { DeleteObject(); }
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;

  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  // Releases the object held, then takes ownership of the new one. Null gives FALSE and leaves the
  // owner empty, so a failed Create call also loses the previous object.
  BOOL Attach(HGDIOBJ object);
  HGDIOBJ Detach();
  // Select the object out of its DC first, because GDI does not delete a pen or brush that is
  // still selected.
  BOOL DeleteObject();
  int GetObject(int count, void* buffer) const { return ::GetObjectA(m_hObject, count, buffer); }
};

class CPen : public CGdiObject {
  DECLARE_RUNTIME_CLASS(CPen)
 public:
  CPen() = default;
  CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
  BOOL CreatePen(int style, int width, COLORREF color) { return Attach(::CreatePen(style, width, color)); }
  operator HPEN() const { return static_cast<HPEN>(m_hObject); }
};

class CBrush : public CGdiObject {
  DECLARE_RUNTIME_CLASS(CBrush)
 public:
  CBrush() = default;
  explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
  BOOL CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }
  BOOL CreatePatternBrush(HBITMAP bitmap) { return Attach(::CreatePatternBrush(bitmap)); }
  operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
};

class CDC;

class CBitmap : public CGdiObject {
  DECLARE_RUNTIME_CLASS(CBitmap)
 public:
  BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
  }
  // dc must not be null. A fresh memory DC holds a monochrome bitmap, so pass a window's DC to get
  // a colour one.
  BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
  BOOL LoadBitmap(HINSTANCE instance, UINT id) { return Attach(::LoadBitmapA(instance, MAKEINTRESOURCEA(id))); }
  operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
};

class CDC : public CObject {
  DECLARE_RUNTIME_CLASS(CDC)
 public:
  HDC m_hDC = nullptr;

  CDC() = default;
  // CPaintDC and CClientDC clear m_hDC in their own destructors, which run first, so DeleteDC does
  // nothing for them here.
  ~CDC() override { DeleteDC(); }
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  HDC GetSafeHdc() const { return m_hDC; }
  operator HDC() const { return m_hDC; }
  // The DC taken over is later released with DeleteDC, so a DC from GetDC must be detached before
  // this object ends.
  BOOL Attach(HDC dc);
  HDC Detach();
  BOOL DeleteDC();
  BOOL CreateCompatibleDC(CDC* dc);

  // Returns the object that was selected before; keep it and select it back before deleting the
  // new one.
  HGDIOBJ SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }
  HGDIOBJ SelectObject(CGdiObject* object) { return ::SelectObject(m_hDC, object->m_hObject); }
  HGDIOBJ SelectStockObject(int index) { return ::SelectObject(m_hDC, ::GetStockObject(index)); }

  int SaveDC() { return ::SaveDC(m_hDC); }
  BOOL RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }
  COLORREF SetBkColor(COLORREF c) { return ::SetBkColor(m_hDC, c); }
  COLORREF SetTextColor(COLORREF c) { return ::SetTextColor(m_hDC, c); }
  int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
  int IntersectClipRect(int l, int t, int r, int b) { return ::IntersectClipRect(m_hDC, l, t, r, b); }
  int ExcludeClipRect(int l, int t, int r, int b) { return ::ExcludeClipRect(m_hDC, l, t, r, b); }

  void FillRect(const RECT* rect, HBRUSH brush) { ::FillRect(m_hDC, rect, brush); }
  void FillRect(const RECT* rect, CBrush* brush) { ::FillRect(m_hDC, rect, *brush); }
  BOOL MoveTo(int x, int y) { return ::MoveToEx(m_hDC, x, y, nullptr); }
  // The end point is not drawn: with a one-pixel pen, MoveTo(0, 0) then LineTo(5, 0) sets x from 0
  // to 4.
  BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
  BOOL Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
  BOOL Ellipse(int l, int t, int r, int b) { return ::Ellipse(m_hDC, l, t, r, b); }
  BOOL Ellipse(const RECT* r) { return ::Ellipse(m_hDC, r->left, r->top, r->right, r->bottom); }
  BOOL Polygon(const POINT* points, int count) { return ::Polygon(m_hDC, points, count); }
  BOOL Polyline(const POINT* points, int count) { return ::Polyline(m_hDC, points, count); }
  COLORREF SetPixel(int x, int y, COLORREF c) { return ::SetPixel(m_hDC, x, y, c); }
  COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
  BOOL BitBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, DWORD rop) {
    // A null source suits raster operations that read none, such as PATCOPY.
    return ::BitBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, sx, sy, rop);
  }
  BOOL PatBlt(int x, int y, int w, int h, DWORD rop) { return ::PatBlt(m_hDC, x, y, w, h, rop); }
  BOOL TextOut(int x, int y, const char* text, int length) { return ::TextOutA(m_hDC, x, y, text, length); }
  int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }

 private:
  // Detach lowers the DC count only when this is set. Window DCs leave it false and are counted by
  // their own classes.
  bool m_madeDC = false;  // made by CreateCompatibleDC, so counted
};

// BeginPaint / EndPaint around one WM_PAINT.
class CPaintDC : public CDC {
  DECLARE_RUNTIME_CLASS(CPaintDC)
 public:
  explicit CPaintDC(CWnd* wnd);
  ~CPaintDC() override;
  PAINTSTRUCT m_ps{};

 private:
  // Kept so that EndPaint gets the same window as BeginPaint even if the CWnd changes its handle
  // meanwhile.
  HWND m_hWnd;
};

// GetDC / ReleaseDC of a window's client area.
class CClientDC : public CDC {
  DECLARE_RUNTIME_CLASS(CClientDC)
 public:
  explicit CClientDC(CWnd* wnd);
  ~CClientDC() override;

 private:
  // Null when no CWnd is given, and GetDC then yields the DC of the whole screen.
  HWND m_hWnd;
};
