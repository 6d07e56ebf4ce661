// A host for driving the module through its selector protocol: it owns the image, the
// selection mask and the buffers, fills every rectangle the module requests (with guard
// bytes around each buffer and between rows), writes the output back, counts the stop
// checks and answers stop from a chosen call on, and keeps the progress reports.
// Portable and free of gtest, so that the fuzz target and the benchmark use it too.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "filter/exchange/host_record.h"
#include "filter/protocol/filter_main.h"
#include "platform/global_memory.h"

namespace fake_host {

inline bool IsRequest(const HostRect& r) { return r.left < r.right && r.top < r.bottom; }
inline bool SameRect(const HostRect& a, const HostRect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}
inline HostRect Rect(int top, int left, int bottom, int right) {
  return HostRect{static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(bottom),
                  static_cast<int16_t>(right)};
}
inline std::string Describe(const HostRect& r) {
  char s[64];
  std::snprintf(s, sizeof s, "(%d,%d,%d,%d)", r.top, r.left, r.bottom, r.right);
  return s;
}

// One selector call and the requests the module left in the record after it.
struct Call {
  int16_t selector;
  int16_t result;
  HostRect input;
  HostRect output;
  HostRect mask;
};

// Frees a block of the parameters handle the way the module's allocator made it.
inline void FreeLockedBlock(void* p) {
  if (MovableHandle h = MovableFromPointer(p)) {
    UnlockMovable(h);
    FreeMovable(h);
  }
}

class FakeHost {
 public:
  using Dispatch = std::function<int16_t(int16_t selector, HostFilterRecord* record, int32_t kind)>;

  static constexpr uint8_t kGuard = 0xA5;
  static constexpr int kGuardBytes = 32;

  FakeHost(int width, int height, int planes, int32_t kind)
      : width_(width), height_(height), planes_(planes), kind_(kind) {
    std::memset(&record, 0, sizeof record);
    record.stopCheck = &StopCheck;
    record.progressReport = &ProgressReport;
    record.imageWidth = static_cast<int16_t>(width);
    record.imageHeight = static_cast<int16_t>(height);
    record.planeCount = static_cast<int16_t>(planes);
    record.filterRect = Rect(0, 0, height, width);
    const int pixelPlanes = planes > 0 ? planes : 1;
    source.assign(static_cast<size_t>(width) * height * pixelPlanes, 0);
    mask.assign(static_cast<size_t>(width) * height, 0);
    dispatch = [](int16_t s, HostFilterRecord* r, int32_t k) { return FilterMain(s, r, nullptr, k); };
  }

  ~FakeHost() {
    if (record.paramsHandle && ownsParams) {
      FreeLockedBlock(record.paramsHandle->data);
      FreeLockedBlock(record.paramsHandle);
    }
  }

  FakeHost(const FakeHost&) = delete;
  FakeHost& operator=(const FakeHost&) = delete;

  HostFilterRecord record;
  std::vector<uint8_t> source;  // the unfiltered image, rows of width x planes bytes
  std::vector<uint8_t> image;   // the image as the output was written back
  std::vector<uint8_t> mask;    // one byte per pixel; 128 and above is selected
  Dispatch dispatch;
  bool ownsParams = true;  // the handle in the record is the host's to free at the end
  bool negativeStrides = false;
  int rowPadding = 3;  // bytes between rows, filled with guard bytes

  int64_t stopChecks = 0;
  int64_t stopFrom = -1;  // answer stop from this 1-based stop check on; -1 never
  std::vector<std::pair<int32_t, int32_t>> progress;
  std::vector<Call> trace;
  std::string problem;  // the first thing the module did that a host would not accept

  int width() const { return width_; }
  int height() const { return height_; }
  int planes() const { return planes_; }
  int32_t kind() const { return kind_; }

  // Fills the source with a deterministic pattern and selects rect (mask 255 inside).
  void FillPattern(uint32_t seed) {
    uint32_t s = seed * 2654435761u + 1;
    for (auto& b : source) {
      s = s * 1103515245u + 12345u;
      b = static_cast<uint8_t>(s >> 16);
    }
  }
  void Select(const HostRect& r) {
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) mask[static_cast<size_t>(y) * width_ + x] = 255;
    record.hasSelection = 1;
  }
  void SetFilterRect(const HostRect& r) { record.filterRect = r; }

  // Puts a parameters handle built by the host itself into the record.
  FilterParams* InstallParams(const FilterParams& values) {
    auto* master = static_cast<ParamsMaster*>(NewLocked(sizeof(ParamsMaster)));
    auto* data = static_cast<FilterParams*>(NewLocked(sizeof(FilterParams)));
    *data = values;
    master->data = data;
    master->convention = kParamsHandleConvention;
    record.paramsHandle = master;
    return data;
  }
  FilterParams* Params() const {
    return record.paramsHandle ? static_cast<FilterParams*>(record.paramsHandle->data) : nullptr;
  }

  // One selector call. Before a continue call every requested rectangle is delivered;
  // after a successful one the output is written back.
  int16_t Send(int16_t selector) {
    Current() = this;
    if (image.size() != source.size()) image = source;
    const bool deliver = selector == SelectorContinue;
    if (deliver) Deliver();
    const int16_t result = dispatch(selector, &record, kind_);
    if (deliver) TakeBack(result == ResultOk);
    trace.push_back(Call{selector, result, record.inputRect, record.outputRect, record.maskRect});
    Current() = nullptr;
    return result;
  }

  bool HasRequests() const {
    return IsRequest(record.inputRect) || IsRequest(record.outputRect) || IsRequest(record.maskRect);
  }

  // prepare (optional), start, continue while anything is requested; finish after success.
  // Returns the first non-zero result, or 0.
  int16_t Run(bool prepare = true, int32_t maxContinues = 200000) {
    int16_t r = ResultOk;
    if (prepare && (r = Send(SelectorPrepare)) != ResultOk) return r;
    if ((r = Send(SelectorStart)) != ResultOk) return r;
    int32_t n = 0;
    while (HasRequests()) {
      if (++n > maxContinues) {
        Note("the module keeps requesting");
        return r;
      }
      if ((r = Send(SelectorContinue)) != ResultOk) return r;
    }
    return Send(SelectorFinish);
  }

  int32_t ContinueCount() const {
    int32_t n = 0;
    for (const Call& c : trace) n += c.selector == SelectorContinue;
    return n;
  }

  const uint8_t* SourcePixel(int x, int y) const { return &source[(static_cast<size_t>(y) * width_ + x) * planes_]; }
  const uint8_t* ImagePixel(int x, int y) const { return &image[(static_cast<size_t>(y) * width_ + x) * planes_]; }

 private:
  struct Buffer {
    std::vector<uint8_t> bytes;
    HostRect rect{};
    int32_t rowBytes = 0;
    int32_t stride = 0;
    size_t first = 0;  // offset of the rect's first row
    bool used = false;
  };

  static FakeHost*& Current() {
    static FakeHost* current = nullptr;
    return current;
  }

  static unsigned char RELIEVO_HOSTCALL StopCheck() {
    FakeHost* h = Current();
    if (!h) return 0;
    ++h->stopChecks;
    return h->stopFrom > 0 && h->stopChecks >= h->stopFrom ? 1 : 0;
  }

  static void RELIEVO_HOSTCALL ProgressReport(int32_t done, int32_t total) {
    if (FakeHost* h = Current()) h->progress.emplace_back(done, total);
  }

  static void* NewLocked(uint32_t size) { return LockMovable(AllocMovable(size)); }

  void Note(const std::string& what) {
    if (problem.empty()) problem = what;
  }

  bool InsideImage(const HostRect& r) const {
    return r.left >= 0 && r.top >= 0 && r.right <= width_ && r.bottom <= height_;
  }

  // A buffer for rect with pixelBytes per pixel, rows filled by fill(x, y, out).
  template <typename Fill>
  void Make(Buffer& b, const HostRect& r, int pixelBytes, Fill&& fill) {
    b.used = IsRequest(r);
    b.rect = r;
    if (!b.used) {
      b.bytes.clear();
      return;
    }
    const int w = r.right - r.left;
    const int rows = r.bottom - r.top;
    b.rowBytes = w * pixelBytes;
    const int32_t pitch = b.rowBytes + rowPadding;
    b.bytes.assign(static_cast<size_t>(pitch) * rows + 2 * kGuardBytes, kGuard);
    b.stride = negativeStrides ? -pitch : pitch;
    b.first = kGuardBytes + (negativeStrides ? static_cast<size_t>(pitch) * (rows - 1) : 0);
    for (int y = 0; y < rows; ++y) {
      uint8_t* row = b.bytes.data() + b.first + static_cast<ptrdiff_t>(b.stride) * y;
      for (int x = 0; x < w; ++x) fill(r.left + x, r.top + y, row + x * pixelBytes);
    }
  }

  // True when every byte outside the rows' pixels still holds the guard value.
  bool GuardsIntact(const Buffer& b) const {
    if (!b.used) return true;
    std::vector<bool> pixel(b.bytes.size(), false);
    for (int y = 0; y < b.rect.bottom - b.rect.top; ++y) {
      size_t row = b.first + static_cast<ptrdiff_t>(b.stride) * y;
      for (int32_t i = 0; i < b.rowBytes; ++i) pixel[row + i] = true;
    }
    for (size_t i = 0; i < b.bytes.size(); ++i)
      if (!pixel[i] && b.bytes[i] != kGuard) return false;
    return true;
  }

  void Deliver() {
    const int pp = planes_ > 0 ? planes_ : 1;
    for (const HostRect* r : {&record.inputRect, &record.outputRect, &record.maskRect})
      if (IsRequest(*r) && !InsideImage(*r)) Note("request outside the image: " + Describe(*r));
    // Pixels outside the image are delivered as zeros, so that a wrong request shows as a
    // problem rather than a crash of the host.
    auto pixel = [this](const std::vector<uint8_t>* from, int bytes) {
      return [this, from, bytes](int x, int y, uint8_t* out) {
        if (x < 0 || y < 0 || x >= width_ || y >= height_)
          std::memset(out, 0, static_cast<size_t>(bytes));
        else
          std::memcpy(out, &(*from)[(static_cast<size_t>(y) * width_ + x) * bytes], static_cast<size_t>(bytes));
      };
    };
    Make(input_, record.inputRect, pp, pixel(&source, pp));
    Make(output_, record.outputRect, pp, pixel(&image, pp));
    Make(mask_, record.maskRect, 1, pixel(&mask, 1));
    record.inputData = input_.used ? input_.bytes.data() + input_.first : nullptr;
    record.inputStride = input_.stride;
    record.outputData = output_.used ? output_.bytes.data() + output_.first : nullptr;
    record.outputStride = output_.stride;
    record.maskData = mask_.used ? mask_.bytes.data() + mask_.first : nullptr;
    record.maskStride = mask_.stride;
  }

  void TakeBack(bool writeBack) {
    if (!GuardsIntact(input_)) Note("written outside the input rows");
    if (!GuardsIntact(output_)) Note("written outside the output rows");
    if (!GuardsIntact(mask_)) Note("written outside the mask rows");
    if (writeBack && output_.used) {
      const int pp = planes_ > 0 ? planes_ : 1;
      const HostRect& r = output_.rect;
      for (int y = r.top; y < r.bottom; ++y) {
        if (y < 0 || y >= height_) continue;
        const uint8_t* row =
            output_.bytes.data() + output_.first + static_cast<ptrdiff_t>(output_.stride) * (y - r.top);
        for (int x = r.left; x < r.right; ++x)
          if (x >= 0 && x < width_)
            std::memcpy(&image[(static_cast<size_t>(y) * width_ + x) * pp], row + (x - r.left) * pp,
                        static_cast<size_t>(pp));
      }
    }
    record.inputData = record.outputData = record.maskData = nullptr;
  }

  int width_;
  int height_;
  int planes_;
  int32_t kind_;
  Buffer input_;
  Buffer output_;
  Buffer mask_;
};

// Settings in the middle of every range (what a dialog would store).
inline FilterParams DefaultParams(int32_t kind) {
  FilterParams p;
  std::memset(&p, 0, sizeof p);
  p.stampA = kFilterParamsStampA;
  p.stampB = kFilterParamsStampB;
  p.callCount = 1;
  p.filterKind = kind;
  p.smearScale = 20;
  p.smearLength = 5;
  p.smearAngle = 30;
  p.grainAmount = 20;
  p.highlightStrength = 60;
  p.highlightSharpness = 40;
  p.lightAzimuth = 135;
  p.lightElevation = 45;
  p.softness = 0;
  p.reliefWidth = 5;
  p.reliefDepth = 20;
  p.refraction = 50;
  p.profileShape = 0;
  p.absorption = 30;
  p.tintSource = 2;
  return p;
}

}  // namespace fake_host
