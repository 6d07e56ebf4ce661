/*
 * Works out a box's default answer from its style bits alone, without showing anything.
 */
#include "platform/message_box.h"

int DefaultMessageBoxAnswer(uint32_t style) {
  static const int kButtons[6][3] = {
      {kAnswerOk, kAnswerOk, kAnswerOk},           {kAnswerOk, kAnswerCancel, kAnswerCancel},
      {kAnswerAbort, kAnswerRetry, kAnswerIgnore}, {kAnswerYes, kAnswerNo, kAnswerCancel},
      {kAnswerYes, kAnswerNo, kAnswerNo},          {kAnswerRetry, kAnswerCancel, kAnswerCancel},
  };
  uint32_t type = style & 0xF;
  uint32_t button = (style >> 8) & 0xF;  // MB_DEFBUTTON1..3
  if (type > 5) return kAnswerOk;
  // Style 0x104 gives type 4 and button 1, so the answer is kAnswerNo.
  return kButtons[type][button < 3 ? button : 0];
}
