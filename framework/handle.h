// Owners of one GDI handle each: the handle is released in the destructor by the release
// step that fits how it was made (DeleteObject, DeleteDC, ReleaseDC, EndPaint). They add
// nothing else.
#pragma once

#include <windows.h>

#include <utility>

// Owns one handle; Release is a small function object, so a DC from GetDC can carry the
// window it must be given back to.
template <class Handle, class Release>
class OwnedHandle {
 public:
  OwnedHandle() = default;
  explicit OwnedHandle(Handle handle, Release release = Release{}) : handle_(handle), release_(release) {}
  ~OwnedHandle() { Reset(); }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  OwnedHandle(OwnedHandle&& other) noexcept : handle_(other.Detach()), release_(other.release_) {}
  OwnedHandle& operator=(OwnedHandle&& other) noexcept {
    if (this != &other) {
      Reset(other.Detach());
      release_ = other.release_;
    }
    return *this;
  }

  Handle Get() const { return handle_; }
  operator Handle() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

  // Releases the handle held, then holds handle.
  void Reset(Handle handle = nullptr) {
    if (handle_ != nullptr && handle_ != handle) release_(handle_);
    handle_ = handle;
  }
  // Gives the handle up without releasing it.
  Handle Detach() { return std::exchange(handle_, nullptr); }

 private:
  Handle handle_ = nullptr;
  [[no_unique_address]] Release release_{};
};

struct DeleteGdiObject {
  void operator()(HGDIOBJ object) const { ::DeleteObject(object); }
};
struct DeleteMemoryDC {
  void operator()(HDC dc) const { ::DeleteDC(dc); }
};
struct ReleaseWindowDC {
  HWND window = nullptr;
  void operator()(HDC dc) const { ::ReleaseDC(window, dc); }
};
// For an owner that may hold a DC of either kind (a CDC): one from GetDC goes back to its
// window, any other is deleted.
struct ReleaseAnyDC {
  bool fromWindow = false;
  HWND window = nullptr;
  void operator()(HDC dc) const {
    if (fromWindow) {
      ReleaseWindowDC{window}(dc);
    } else {
      DeleteMemoryDC{}(dc);
    }
  }
};

using OwnedPen = OwnedHandle<HPEN, DeleteGdiObject>;
using OwnedBrush = OwnedHandle<HBRUSH, DeleteGdiObject>;
using OwnedBitmap = OwnedHandle<HBITMAP, DeleteGdiObject>;
using OwnedFont = OwnedHandle<HFONT, DeleteGdiObject>;
using OwnedRegion = OwnedHandle<HRGN, DeleteGdiObject>;
using OwnedPalette = OwnedHandle<HPALETTE, DeleteGdiObject>;
// A DC made by CreateCompatibleDC or CreateDC.
using MemoryDC = OwnedHandle<HDC, DeleteMemoryDC>;

// The DC of a window's client area (the screen's for a null window), from GetDC.
class WindowDC : public OwnedHandle<HDC, ReleaseWindowDC> {
 public:
  explicit WindowDC(HWND window) : OwnedHandle(::GetDC(window), ReleaseWindowDC{window}) {}
};

// BeginPaint and EndPaint around one WM_PAINT of window.
class WindowPaint {
 public:
  explicit WindowPaint(HWND window) : window_(window), dc_(::BeginPaint(window, &paint_)) {}
  ~WindowPaint() { ::EndPaint(window_, &paint_); }
  WindowPaint(const WindowPaint&) = delete;
  WindowPaint& operator=(const WindowPaint&) = delete;

  HDC Dc() const { return dc_; }
  const RECT& Area() const { return paint_.rcPaint; }

 private:
  HWND window_;
  PAINTSTRUCT paint_{};
  HDC dc_;
};

// A memory DC compatible with dc (with the screen when null).
inline MemoryDC NewMemoryDC(HDC dc = nullptr) { return MemoryDC(::CreateCompatibleDC(dc)); }

// Selects object into dc and selects the previous object back at the end of the scope.
class SelectedObject {
 public:
  SelectedObject(HDC dc, HGDIOBJ object)
      : dc_(dc), previous_(object != nullptr ? ::SelectObject(dc, object) : nullptr) {}
  ~SelectedObject() {
    if (previous_ != nullptr) ::SelectObject(dc_, previous_);
  }
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};
