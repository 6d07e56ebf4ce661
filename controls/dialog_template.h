// In-memory dialog templates (the classic layout with a font), for dialogs the module builds
// at run time: the control gallery and the controls' tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class DialogTemplate {
 public:
  DialogTemplate(uint32_t style, int cx, int cy, const char* face = "MS Sans Serif", int pointSize = 8);
  // Adds a child at (x, y, cx, cy) dialog units; WS_CHILD and WS_VISIBLE are added to style.
  DialogTemplate& Add(const char* className, uint32_t style, int x, int y, int cx, int cy, int id,
                      const char* text = "");
  void SetStyle(uint32_t style) { style_ = style | 0x40u /* DS_SETFONT */; }
  void SetSize(int cx, int cy) {
    cx_ = cx;
    cy_ = cy;
  }
  // The template's words, ready for CreateDialogIndirectParam (WORD-aligned, items on DWORDs).
  const std::vector<uint16_t>& Words();

 private:
  struct Entry {
    std::string className, text;
    uint32_t style;
    int x, y, cx, cy, id;
  };
  uint32_t style_;
  int cx_, cy_, pointSize_;
  std::string face_;
  std::vector<Entry> entries_;
  std::vector<uint16_t> words_;
};
