/*
 * Collects a dialog's header and children, then writes them out as the 16-bit words of a classic
 * DLGTEMPLATE. Add only records an entry; Words rebuilds the whole buffer on each call, so later
 * changes of style, size or items are picked up and the contents behind an earlier reference are
 * replaced. DS_SETFONT is forced into the style because the point size and face are written every
 * time.
 */
#include "controls/dialog_template.h"

namespace {
constexpr uint32_t kChildVisible = 0x40000000u | 0x10000000u;  // WS_CHILD | WS_VISIBLE
constexpr uint32_t kSetFont = 0x40u;                           // DS_SETFONT
}  // namespace

DialogTemplate::DialogTemplate(uint32_t style, int cx, int cy, const char* face, int pointSize)
    : style_(style | kSetFont), cx_(cx), cy_(cy), pointSize_(pointSize), face_(face) {}

DialogTemplate& DialogTemplate::Add(const char* className, uint32_t style, int x, int y, int cx, int cy, int id,
                                    const char* text) {
  entries_.push_back({className, text, style | kChildVisible, x, y, cx, cy, id});
  return *this;
}

const std::vector<uint16_t>& DialogTemplate::Words() {
  std::vector<uint16_t>& t = words_;
  t.clear();
  auto dword = [&](uint32_t v) {
    t.push_back(static_cast<uint16_t>(v & 0xFFFF));
    t.push_back(static_cast<uint16_t>(v >> 16));
  };
  auto text = [&](const std::string& s) {
    // Unsigned, so bytes above 127 widen to 128..255 rather than to sign-extended words.
    for (unsigned char c : s) t.push_back(c);
    t.push_back(0);
  };
  dword(style_);
  dword(0);
  t.push_back(static_cast<uint16_t>(entries_.size()));
  for (int v : {0, 0, cx_, cy_}) t.push_back(static_cast<uint16_t>(v));
  t.push_back(0);  // no menu
  t.push_back(0);  // the dialog class
  text("");
  t.push_back(static_cast<uint16_t>(pointSize_));
  text(face_);
  for (const Entry& e : entries_) {
    // Item headers start on DWORD boundaries: 13 words so far get one word of padding.
    if (t.size() % 2 != 0) t.push_back(0);
    dword(e.style);
    dword(0);
    for (int v : {e.x, e.y, e.cx, e.cy, e.id}) t.push_back(static_cast<uint16_t>(v));
    text(e.className);
    text(e.text);
    t.push_back(0);  // no creation data
  }
  return t;
}
