// The steps every control class repeats: registering and unregistering its window class,
// finding a control of the class in a dialog, and the record behind window word 0 that
// WM_CREATE allocates and WM_DESTROY frees. A State that is an integer (a flag word) is kept
// in window word 0 itself.
#pragma once

#include <windows.h>

#include <new>
#include <type_traits>

// A class with 4 window-extra bytes, the arrow cursor and the face colour behind it.
ATOM RegisterControlWindowClass(HINSTANCE instance, const char* className, WNDPROC proc, UINT style);
// True when window is a window of the class registered as atom (0: of none).
bool IsWindowOfClass(HWND window, ATOM atom);

template <class State>
class ControlClass {
 public:
  static constexpr bool kInWord = std::is_integral_v<State>;
  static_assert(!kInWord || sizeof(State) <= sizeof(LONG_PTR));

  explicit constexpr ControlClass(const char* name) : name_(name) {}
  ControlClass(const ControlClass&) = delete;
  ControlClass& operator=(const ControlClass&) = delete;

  const char* Name() const { return name_; }
  ATOM Atom() const { return atom_; }

  ATOM Register(HINSTANCE instance, WNDPROC proc, UINT style) {
    atom_ = RegisterControlWindowClass(instance, name_, proc, style);
    return atom_;
  }
  // A class whose cursor, background or extra bytes differ from the standard ones: wc as the
  // class wants it, registered under this name.
  ATOM Register(WNDCLASSA wc) {
    wc.lpszClassName = name_;
    atom_ = ::RegisterClassA(&wc);
    return atom_;
  }
  void Unregister(HINSTANCE instance) {
    if (::UnregisterClassA(name_, instance)) atom_ = 0;
  }

  // Another class's window word 0 is no state of ours.
  bool Owns(HWND window) const { return window != nullptr && IsWindowOfClass(window, atom_); }
  // The dialog's item controlId when it is a control of this class, else null.
  HWND Find(HWND dialog, int controlId) const {
    HWND item = ::GetDlgItem(dialog, controlId);
    return Owns(item) ? item : nullptr;
  }

  // The record behind window word 0, for the class's own procedure (no class check); null
  // before WM_CREATE made it, after WM_DESTROY freed it, and for a null window.
  static State* StateOf(HWND window) requires(!kInWord) {
    return window != nullptr ? reinterpret_cast<State*>(::GetWindowLongPtrA(window, 0)) : nullptr;
  }
  // The record of a window that may be of any class: null unless it is of this one.
  State* CheckedStateOf(HWND window) const requires(!kInWord) { return Owns(window) ? StateOf(window) : nullptr; }
  // The record of the dialog's control controlId, null when there is no such control.
  State* ItemState(HWND dialog, int controlId) const requires(!kInWord) { return StateOf(Find(dialog, controlId)); }
  // WM_CREATE: a new record (value-initialised) behind window word 0; null when it cannot
  // be allocated.
  static State* CreateState(HWND window) requires(!kInWord) {
    State* state = new (std::nothrow) State{};
    if (state != nullptr) ::SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(state));
    return state;
  }
  // WM_DESTROY, or a creation that fails after CreateState.
  static void DestroyState(HWND window) requires(!kInWord) {
    State* state = StateOf(window);
    ::SetWindowLongPtrA(window, 0, 0);
    delete state;
  }

  // The word itself, for a class that keeps a flag word in window word 0.
  static State Word(HWND window) requires kInWord { return static_cast<State>(::GetWindowLongPtrA(window, 0)); }
  static void SetWord(HWND window, State value) requires kInWord {
    ::SetWindowLongPtrA(window, 0, static_cast<LONG_PTR>(value));
  }

 private:
  const char* name_;
  ATOM atom_ = 0;
};
