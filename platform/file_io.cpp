/*
 * Packs text into a code: "AB" gives A, B and two blanks.
 */
#include "platform/file_io.h"

uint32_t MakeFourCC(const char* text) {
  char c[4] = {' ', ' ', ' ', ' '};
  for (int i = 0; i < 4 && text && text[i]; ++i) c[i] = text[i];
  return FourCC(c[0], c[1], c[2], c[3]);
}
