// Whole-effect digests: each effect run through the selector protocol on a fixed small
// image and selection, its written-back image reduced to one 64-bit FNV-1a digest. The
// digests were taken from the effects as they stood; any change to a rounding, an order of
// products or a band schedule changes them. A deliberate change of output updates them.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "filter/protocol/run_state.h"
#include "platform/global_memory.h"
#include "tests/filter/protocol/dialog_responder.h"
#include "tests/filter/protocol/fake_host.h"

namespace {

using fake_host::DefaultParams;
using fake_host::DialogResponder;
using fake_host::FakeHost;
using fake_host::Rect;

uint64_t Fnv1a64(const std::vector<uint8_t>& bytes) {
  uint64_t h = 14695981039346656037ull;
  for (uint8_t b : bytes) {
    h ^= b;
    h *= 1099511628211ull;
  }
  return h;
}

struct DigestCase {
  const char* name;
  int32_t kind;
  int planes;
  int16_t imageMode;
  void (*settings)(FilterParams&);
  uint64_t digest;
};

void Defaults(FilterParams&) {}

uint64_t RunDigest(const DigestCase& c) {
  DialogResponder dialogs;
  g_RunState.pass = PassIdle;
  g_RunState.lastPercent = -1;
  FakeHost host(37, 29, c.planes, c.kind);
  host.FillPattern(11);
  host.Select(Rect(6, 5, 23, 30));
  host.record.imageMode = c.imageMode;
  FilterParams* p = host.InstallParams(DefaultParams(c.kind));
  c.settings(*p);
  EXPECT_EQ(host.Run(), ResultOk) << c.name;
  EXPECT_EQ(host.problem, "") << c.name;
  EXPECT_NE(host.image, host.source) << c.name << ": the effect changed nothing";
  return Fnv1a64(host.image);
}

TEST(EffectDigest, EachEffectOnAFixedInputGivesTheDigestItAlwaysGave) {
  const DigestCase cases[] = {
      {"relief, RGB, gaussian", FilterKindRelief, 3, 3, Defaults, 0xc79c7731f8be764ull},
      {"relief, grey, linear, soft", FilterKindRelief, 1, 1,
       [](FilterParams& p) {
         p.profileShape = 1;
         p.softness = 3;
         p.reliefWidth = 9;
       },
       0x8e3192ab7320aac3ull},
      {"relief, CMYK, fourth power, soft", FilterKindRelief, 4, 4,
       [](FilterParams& p) {
         p.profileShape = 2;
         p.softness = 2;
         p.highlightStrength = 100;
         p.lightAzimuth = 300;
       },
       0x3b042a86aaa374c6ull},
      {"relief, Lab, deep", FilterKindRelief, 3, 9,
       [](FilterParams& p) {
         p.reliefDepth = 90;
         p.lightElevation = 20;
       },
       0x850a216a92378d5bull},
      {"refraction, RGB, soft", FilterKindRefraction, 3, 3, [](FilterParams& p) { p.softness = 2; },
       0xf41365bf5457c05bull},
      {"refraction, grey, strong", FilterKindRefraction, 1, 1,
       [](FilterParams& p) {
         p.refraction = 100;
         p.absorption = 80;
         p.reliefWidth = 12;
       },
       0xe06e0e492446c94cull},
      {"flow smear, RGB", FilterKindFlowSmear, 3, 3, Defaults, 0x1aaec16785e58f8bull},
      {"flow smear, grey, long, one-sided", FilterKindFlowSmear, 1, 1,
       [](FilterParams& p) {
         p.smearLength = 14;
         p.oneSided = 1;
         p.smearAngle = 200;
       },
       0x263c43a0d3aa7104ull},
      {"flow smear, four planes, fine", FilterKindFlowSmear, 4, 4,
       [](FilterParams& p) {
         p.smearScale = 3;
         p.grainAmount = 0;
       },
       0x6d4dd861988fc6f0ull},
  };
  for (const DigestCase& c : cases) {
    const uint64_t digest = RunDigest(c);
    EXPECT_EQ(digest, c.digest) << c.name << ": 0x" << std::hex << digest;
  }
}

}  // namespace
