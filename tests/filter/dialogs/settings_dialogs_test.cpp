// The window-free half of the settings dialogs: the host-command range and the placement of
// a dialog over its host.
#include "filter/dialogs/settings_dialogs.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

FilterParams Zeroed() {
  FilterParams p;
  std::memset(&p, 0, sizeof p);
  return p;
}

TEST(DialogArithmetic, HostCommandsRunFromTheFirstToFirstPlusCount) {
  FilterParams p = Zeroed();
  p.hostFirstCommand = 30000;
  p.hostCommandCount = 2;
  EXPECT_FALSE(IsHostCommand(p, 29999));
  EXPECT_TRUE(IsHostCommand(p, 30000));
  EXPECT_TRUE(IsHostCommand(p, 30001));
  EXPECT_TRUE(IsHostCommand(p, 30002));
  EXPECT_FALSE(IsHostCommand(p, 30003));
  p.hostFirstCommand = 65535;  // unsigned first id
  p.hostCommandCount = 1;
  EXPECT_TRUE(IsHostCommand(p, 65535));
  EXPECT_TRUE(IsHostCommand(p, 65536));
  // Without a host menu nothing is a host command, not even id 0.
  p = Zeroed();
  EXPECT_FALSE(IsHostCommand(p, 0));
  p.hostCommandCount = -3;
  EXPECT_FALSE(IsHostCommand(p, 0));
}

DialogPlacement Placement(int32_t l, int32_t t, int32_t r, int32_t b, int32_t w, int32_t h, bool host) {
  return {l, t, r, b, w, h, host, 18, 13, 24, 26, 1280, 1024};
}

TEST(DialogArithmetic, DialogsAreCentredOverTheirOwner) {
  const struct {
    DialogPlacement p;
    int32_t x, y;
  } cases[] = {
      // Centred over a large owner that is not the host window.
      {Placement(100, 100, 901, 701, 400, 300, false), (100 + 901 - 401) / 2, (100 + 701 - 301) / 2},
      // Over the host window: the top below two captions and 8 dialog units.
      {Placement(100, 100, 901, 701, 400, 300, true), 300, 100 + 36 + 13},
      // An owner smaller than the dialog: its corner plus 16 dialog units.
      {Placement(50, 60, 350, 700, 400, 300, false), 50 + 24, 60 + 26},
      {Placement(50, 60, 1000, 200, 400, 300, false), 50 + 24, 60 + 26},
      // No owner: the screen less one pixel.
      {Placement(0, 0, 1279, 1023, 400, 300, false), (1279 - 401) / 2, (1023 - 301) / 2},
      // Off the screen at the right or bottom: centred on the screen.
      {Placement(1000, 100, 1900, 900, 400, 300, false), (1280 - 401) / 2, (1024 - 301) / 2},
      {Placement(100, 900, 900, 1600, 400, 300, true), (1280 - 401) / 2, (1024 - 301) / 2},
      // Left of or above the screen: moved to 0.
      {Placement(-900, -700, -100, -100, 400, 300, false), 0, 0},
  };
  for (const auto& c : cases) {
    const DialogPosition pos = PlaceDialog(c.p);
    EXPECT_EQ(pos.x, c.x) << c.p.refLeft << "," << c.p.refTop << " host " << c.p.ownerIsHost;
    EXPECT_EQ(pos.y, c.y) << c.p.refLeft << "," << c.p.refTop << " host " << c.p.ownerIsHost;
  }
  // A dialog as large as the screen goes to 0, 0.
  const DialogPosition full = PlaceDialog(Placement(0, 0, 1279, 1023, 1280, 1024, false));
  EXPECT_EQ(full.x, 0);
  EXPECT_EQ(full.y, 0);
}

}  // namespace
