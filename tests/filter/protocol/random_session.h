// One randomised host session over the selector protocol, read from bytes: random stored
// FilterParams (or none), rectangles, plane counts, image modes, extension records, stop
// requests, allocation failures and selector orders on small images. It reports the first
// thing that breaks the protocol's promises: a result code the selector may not give, a
// request outside the image, a write outside a buffer, or a movable block still held after
// finish or after a failure. The sanitizers report the rest.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "filter/exchange/host_record.h"
#include "filter/protocol/run_state.h"
#include "platform/global_memory.h"
#include "platform/global_memory_testing.h"
#include "tests/filter/protocol/dialog_responder.h"
#include "tests/filter/protocol/fake_host.h"

namespace fake_host {

class ByteSource {
 public:
  ByteSource(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  // A value in 0 .. range - 1; past the end of the bytes, 0.
  uint32_t Below(uint32_t range) {
    uint32_t v = 0;
    for (int i = 0; i < 4 && pos_ < size_; ++i) v = v << 8 | data_[pos_++];
    return range ? v % range : 0;
  }
  int32_t Between(int32_t lo, int32_t hi) {
    return lo + static_cast<int32_t>(Below(static_cast<uint32_t>(hi - lo + 1)));
  }
  bool Chance(uint32_t inN) { return Below(inN) == 0; }
  void Fill(void* out, size_t n) {
    auto* p = static_cast<uint8_t*>(out);
    for (size_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(Below(256));
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

inline bool ResultAllowed(int16_t selector, int16_t result) {
  switch (selector) {
    case SelectorAbout:
    case SelectorFinish: return result == ResultOk;
    case SelectorParameters:
    case SelectorPrepare: return result == ResultOk || result == ResultCancelled;
    case SelectorStart: return result == ResultOk || result == ResultCancelled || result == ResultNoMemory;
    case SelectorContinue:
      return result == ResultOk || result == ResultCancelled || result == ResultStopped || result == ResultNoMemory;
    default: return result == ResultCancelled;
  }
}

inline void RELIEVO_HOSTCALL RandomExtension(int32_t selector, void* block) {
  auto* b = static_cast<HostExtensionBlock*>(block);
  if (selector != HostExtensionQuery) return;
  // Pointers that a filter run must never follow.
  b->previewPixmap = reinterpret_cast<Pixmap*>(0x10);
  b->renderParams = reinterpret_cast<RenderParams*>(0x20);
  b->hostMenu = reinterpret_cast<void*>(0x30);
  b->hostCommandCount = 3;
  b->hostFirstCommand = 40000;
}

inline std::string RunRandomSession(const uint8_t* data, size_t size) {
  ByteSource in(data, size);
  const int32_t blocksBefore = LiveMovableCount();
  std::string problem;
  {
    const int32_t kind = in.Between(0, 2);
    const int width = in.Between(1, 24);
    const int height = in.Between(1, 24);
    const int planes = in.Chance(6) ? in.Between(-1, 6) : (in.Chance(2) ? 3 : in.Between(1, 4));
    FakeHost host(width, height, planes, kind);
    DialogResponder dialogs(in.Chance(3) ? 2 : 1);
    host.FillPattern(in.Below(1000));
    static const int16_t kModes[] = {0, 1, 2, 3, 4, 9};
    host.record.imageMode = kModes[in.Below(6)];
    in.Fill(host.record.hostColorA, 4);
    in.Fill(host.record.hostColorB, 4);
    host.negativeStrides = in.Chance(3);
    host.rowPadding = in.Between(0, 5);

    if (in.Chance(4)) {
      host.SetFilterRect(Rect(in.Between(-4, 28), in.Between(-4, 28), in.Between(-4, 28), in.Between(-4, 28)));
    } else {
      const int top = in.Between(0, height - 1), left = in.Between(0, width - 1);
      host.SetFilterRect(Rect(top, left, in.Between(top + 1, height), in.Between(left + 1, width)));
    }
    if (!in.Chance(4)) {
      const HostRect& f = host.record.filterRect;
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          const bool inside = y >= f.top && y < f.bottom && x >= f.left && x < f.right;
          host.mask[static_cast<size_t>(y) * width + x] =
              static_cast<uint8_t>(inside ? (in.Chance(3) ? in.Below(256) : 255) : 0);
        }
      host.record.hasSelection = 1;
    }

    if (!in.Chance(8)) {
      FilterParams stored = DefaultParams(kind);
      if (in.Chance(2)) in.Fill(&stored, sizeof stored);  // whatever a host kept
      host.InstallParams(stored);
    }
    if (in.Chance(4)) {
      host.record.extensionSignature = in.Chance(2) ? kHostSignature : in.Below(0xFFFFFFFFu);
      host.record.extensionCallback = in.Chance(4) ? nullptr : &RandomExtension;
    }
    if (in.Chance(3)) host.stopFrom = in.Between(1, 120);
    if (in.Chance(4)) SetMovableFailAfter(in.Between(0, 40));

    auto heldByRecord = [&host] { return host.record.paramsHandle ? 2 : 0; };
    auto check = [&](int16_t selector, int16_t result) {
      if (!problem.empty()) return;
      if (!ResultAllowed(selector, result))
        problem = "selector " + std::to_string(selector) + " gave " + std::to_string(result);
      else if (!host.problem.empty())
        problem = host.problem;
      else if ((selector == SelectorFinish ||
                (result != ResultOk && selector >= SelectorStart && selector <= SelectorFinish)) &&
               LiveMovableCount() != blocksBefore + heldByRecord())
        problem = "movable blocks still held after selector " + std::to_string(selector) + " (result " +
                  std::to_string(result) + ")";
    };

    const int steps = in.Between(1, 10);
    for (int step = 0; step < steps && problem.empty(); ++step) {
      if (in.Chance(3)) {
        const int16_t selector = static_cast<int16_t>(in.Between(-2, 8));
        check(selector, host.Send(selector));
        continue;
      }
      // A whole run the way a host drives it, ending early when the module fails.
      int16_t r = ResultOk;
      if (in.Chance(2)) check(SelectorPrepare, r = host.Send(SelectorPrepare));
      check(SelectorStart, r = host.Send(SelectorStart));
      for (int n = 0; r == ResultOk && host.HasRequests() && problem.empty(); ++n) {
        if (n > 500) problem = "the module keeps requesting";
        check(SelectorContinue, r = host.Send(SelectorContinue));
      }
      if (r == ResultOk || in.Chance(2)) check(SelectorFinish, host.Send(SelectorFinish));
    }
    check(SelectorFinish, host.Send(SelectorFinish));
    SetMovableFailAfter(-1);
  }
  if (problem.empty() && LiveMovableCount() != blocksBefore) problem = "movable blocks leaked by the session";
  return problem;
}

}  // namespace fake_host
