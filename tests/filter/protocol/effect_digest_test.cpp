// Whole-effect digests: each effect run through the selector protocol on a fixed small
// image and selection, its written-back image reduced to one 64-bit FNV-1a digest. The
// digests were taken from the effects as they stood; any change to a rounding, an order of
// products or a band schedule changes them. A deliberate change of output updates them.
#include <gtest/gtest.h>

#include <algorithm>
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

// Runs c on a width x height image that input fills (image and selection) and digests the result.
template <class Input>
uint64_t RunDigest(const DigestCase& c, int width, int height, Input input) {
  DialogResponder dialogs;
  g_RunState.pass = PassIdle;
  g_RunState.lastPercent = -1;
  FakeHost host(width, height, c.planes, c.kind);
  input(host);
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
    const uint64_t digest = RunDigest(c, 37, 29, [](FakeHost& host) {
      host.FillPattern(11);
      host.Select(Rect(6, 5, 23, 30));
    });
    EXPECT_EQ(digest, c.digest) << c.name << ": 0x" << std::hex << digest;
  }
}

// The inputs the effects' shortcuts do not serve: a selection of overlapping discs (nearly every
// pixel near an edge, slopes that seldom repeat) and a photo-like scene for the smear. Integers
// only, so both trees make the same bytes.
struct Lcg {
  uint32_t s;
  uint32_t Next(uint32_t n) {
    s = s * 1103515245u + 12345u;
    return (s >> 16) % n;
  }
};

void SelectDiscs(FakeHost& host, int count, int minRadius, int maxRadius, uint32_t seed) {
  Lcg r{seed};
  const int w = host.width(), h = host.height();
  for (int i = 0; i < count; ++i) {
    const int cx = static_cast<int>(r.Next(static_cast<uint32_t>(w)));
    const int cy = static_cast<int>(r.Next(static_cast<uint32_t>(h)));
    const int rad = minRadius + static_cast<int>(r.Next(static_cast<uint32_t>(maxRadius - minRadius + 1)));
    for (int y = std::max(0, cy - rad); y <= std::min(h - 1, cy + rad); ++y)
      for (int x = std::max(0, cx - rad); x <= std::min(w - 1, cx + rad); ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= rad * rad) host.mask[static_cast<size_t>(y) * w + x] = 255;
  }
  host.record.hasSelection = 1;
}

// A sky graded to a horizon, a ridge of hills with texture, a darker lake, a little grain.
void FillScene(FakeHost& host) {
  const int w = host.width(), h = host.height(), planes = host.planes();
  Lcg grain{77};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int ridge = h / 2 - (h / 6) * ((x * 7) % 64 < 32 ? (x * 7) % 32 : 32 - (x * 7) % 32) / 32;
      int c[4];
      if (y < ridge) {
        c[0] = 220 - 60 * y / h, c[1] = 150 + 80 * y / h, c[2] = 90 + 120 * y / h;
      } else if (y < h * 3 / 4) {
        const int t = static_cast<int>(((x / 5) * 73 + (y / 3) * 151) % 41);
        c[0] = 40 + t, c[1] = 90 + 2 * t, c[2] = 60 + t;
      } else {
        c[0] = 120 - 40 * (y - h * 3 / 4) / h, c[1] = 80, c[2] = 50;
      }
      c[3] = (c[0] + c[1]) / 4;
      for (int p = 0; p < planes; ++p) {
        const int v = c[planes == 1 ? 1 : p] + static_cast<int>(grain.Next(9)) - 4;
        host.source[(static_cast<size_t>(y) * w + x) * planes + p] = static_cast<uint8_t>(std::clamp(v, 0, 255));
      }
    }
}

TEST(EffectDigest, DiscsAndASceneGiveTheDigestsTheyAlwaysGave) {
  auto edges = [](FilterParams& p) {
    p.reliefWidth = 12;
    p.softness = 3;
    p.reliefDepth = 50;
  };
  const DigestCase cases[] = {
      {"relief, discs, grey", FilterKindRelief, 1, 1, edges, 0xcc9051d426ac6117ull},
      {"relief, discs, RGB", FilterKindRelief, 3, 3, edges, 0x77485ccca322b5cdull},
      {"refraction, discs, grey", FilterKindRefraction, 1, 1, edges, 0xfc8893b294ae5729ull},
      {"refraction, discs, RGB", FilterKindRefraction, 3, 3, edges, 0x18f8c131cd7e60d5ull},
      {"flow smear, scene, grey", FilterKindFlowSmear, 1, 1,
       [](FilterParams& p) {
         p.smearLength = 10;
         p.smearScale = 50;
       },
       0x69e1b007251a94dull},
      {"flow smear, scene, RGB", FilterKindFlowSmear, 3, 3,
       [](FilterParams& p) {
         p.smearLength = 10;
         p.smearScale = 50;
       },
       0x323ce905a2a83df0ull},
  };
  for (const DigestCase& c : cases) {
    const uint64_t digest = RunDigest(c, 160, 120, [&c](FakeHost& host) {
      if (c.kind == FilterKindFlowSmear) {
        FillScene(host);
      } else {
        host.FillPattern(5);
        SelectDiscs(host, 40, 6, 22, 20250105u);
      }
    });
    EXPECT_EQ(digest, c.digest) << c.name << ": 0x" << std::hex << digest;
  }
}

}  // namespace
