// Speed of the three effects through the selector protocol on 4000 x 3000 images, 1 and 3
// planes: megapixels per second for each stage (mask pass, distance rows, blur, image pass,
// smear bands). The host hands the module pointers into its own image, so the figures are
// the module's alone.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/bench_bytes.h"
#include "filter/protocol/filter_main.h"
#include "filter/exchange/host_record.h"
#include "filter/protocol/run_state.h"
#include "platform/global_memory.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

class BenchHost {
 public:
  BenchHost(int planes, int32_t kind) : planes_(planes), kind_(kind) {
    std::memset(&record, 0, sizeof record);
    record.stopCheck = [] { return static_cast<unsigned char>(0); };
    record.progressReport = &Progress;
    record.imageWidth = kWidth;
    record.imageHeight = kHeight;
    record.planeCount = static_cast<int16_t>(planes);
    record.filterRect = HostRect{0, 0, kHeight, kWidth};
    source_.resize(static_cast<size_t>(kWidth) * kHeight * planes);
    FillPseudoRandom(source_.data(), source_.size());
    output_ = source_;
    mask_.assign(static_cast<size_t>(kWidth) * kHeight, 0);
    params_ = static_cast<FilterParams*>(LockMovable(AllocMovable(sizeof(FilterParams))));
    master_ = static_cast<ParamsMaster*>(LockMovable(AllocMovable(sizeof(ParamsMaster))));
    master_->data = params_;
    record.paramsHandle = master_;
  }
  ~BenchHost() {
    for (void* p : {static_cast<void*>(params_), static_cast<void*>(master_)}) {
      MovableHandle h = MovableFromPointer(p);
      UnlockMovable(h);
      FreeMovable(h);
    }
  }

  HostFilterRecord record;
  FilterParams* params() { return params_; }

  // An ellipse filling the middle of the image; the filter rectangle is its bounding box.
  void SelectEllipse() {
    const int cx = kWidth / 2, cy = kHeight / 2, rx = 1500, ry = 1000;
    for (int y = cy - ry; y < cy + ry; ++y)
      for (int x = cx - rx; x < cx + rx; ++x) {
        const double dx = (x - cx + 0.5) / rx, dy = (y - cy + 0.5) / ry;
        if (dx * dx + dy * dy <= 1.0) mask_[static_cast<size_t>(y) * kWidth + x] = 255;
      }
    record.filterRect = HostRect{static_cast<int16_t>(cy - ry), static_cast<int16_t>(cx - rx),
                                 static_cast<int16_t>(cy + ry), static_cast<int16_t>(cx + rx)};
    record.hasSelection = 1;
  }

  int16_t Send(int16_t selector) {
    current_ = this;
    Point(record.inputRect, source_.data(), planes_, record.inputData, record.inputStride);
    Point(record.outputRect, output_.data(), planes_, record.outputData, record.outputStride);
    Point(record.maskRect, mask_.data(), 1, record.maskData, record.maskStride);
    const int16_t r = FilterMain(selector, &record, nullptr, kind_);
    current_ = nullptr;
    return r;
  }

  bool HasRequests() const {
    auto live = [](const HostRect& q) { return q.left < q.right && q.top < q.bottom; };
    return live(record.inputRect) || live(record.outputRect) || live(record.maskRect);
  }

  // Times of the progress reports, by the count reported.
  std::vector<std::pair<int32_t, Clock::time_point>> progress;

 private:
  static void RELIEVO_HOSTCALL Progress(int32_t done, int32_t) {
    if (current_) current_->progress.emplace_back(done, Clock::now());
  }
  static void Point(const HostRect& r, uint8_t* base, int bytes, uint8_t*& data, int32_t& stride) {
    stride = kWidth * bytes;
    data = r.left < r.right && r.top < r.bottom
               ? base + (static_cast<size_t>(r.top) * kWidth + r.left) * static_cast<size_t>(bytes)
               : nullptr;
  }

  static BenchHost* current_;
  int planes_;
  int32_t kind_;
  std::vector<uint8_t> source_, output_, mask_;
  FilterParams* params_;
  ParamsMaster* master_;
};

BenchHost* BenchHost::current_ = nullptr;

void SetSettings(FilterParams* p, int32_t kind) {
  std::memset(p, 0, sizeof *p);
  p->filterKind = kind;
  p->reliefWidth = 100;
  p->reliefDepth = 50;
  p->softness = 5;
  p->highlightStrength = 60;
  p->highlightSharpness = 40;
  p->lightAzimuth = 135;
  p->lightElevation = 45;
  p->refraction = 50;
  p->absorption = 30;
  p->tintSource = 2;
  p->smearScale = 50;
  p->smearLength = 10;
  p->smearAngle = 30;
  p->grainAmount = 20;
}

void Report(const char* what, int planes, const char* stage, double megapixels, double seconds) {
  std::printf("%-11s %d plane%s  %-14s %8.2f Mpx/s  (%.3f s)\n", what, planes, planes == 1 ? " " : "s", stage,
              seconds > 0 ? megapixels / seconds : 0.0, seconds);
}

// Kinds 0 and 1: the mask pass, then the distance rows, blur and image pass told apart by the
// progress count (one step per distance row, blur row, blur column and image row).
void BenchHeightFieldKind(int32_t kind, int planes) {
  const char* what = kind == FilterKindRelief ? "relief" : "refraction";
  BenchHost host(planes, kind);
  host.SelectEllipse();
  SetSettings(host.params(), kind);
  if (host.Send(SelectorPrepare) != ResultOk || host.Send(SelectorStart) != ResultOk) {
    std::printf("%s: start failed\n", what);
    return;
  }
  const HostRect work = g_RunState.workArea;
  const int32_t workWidth = work.right - work.left, workRows = work.bottom - work.top;
  const double workMpx = static_cast<double>(workWidth) * workRows / 1e6;
  const HostRect f = host.record.filterRect;
  const double filterMpx = static_cast<double>(f.right - f.left) * (f.bottom - f.top) / 1e6;

  double maskSeconds = 0, imageSeconds = 0;
  Clock::time_point finishStart{};
  while (host.HasRequests()) {
    const bool maskPass = g_RunState.pass == PassMask;
    const bool lastMaskChunk = maskPass && host.record.maskRect.bottom >= f.bottom;
    const Clock::time_point t0 = Clock::now();
    if (lastMaskChunk) finishStart = t0;
    if (host.Send(SelectorContinue) != ResultOk) {
      std::printf("%s: continue failed\n", what);
      return;
    }
    const Clock::time_point t1 = Clock::now();
    if (lastMaskChunk) continue;
    (maskPass ? maskSeconds : imageSeconds) += Seconds(t0, t1);
  }
  host.Send(SelectorFinish);

  // The first report at or past a count marks the end of the stage that reaches it.
  auto reached = [&host](int32_t count) {
    for (const auto& [done, when] : host.progress)
      if (done >= count) return when;
    return host.progress.back().second;
  };
  const Clock::time_point distanceEnd = reached(workRows);
  const Clock::time_point blurEnd = reached(2 * workRows + workWidth);
  Report(what, planes, "mask chunks", filterMpx, maskSeconds);
  Report(what, planes, "distance rows", workMpx, Seconds(finishStart, distanceEnd));
  Report(what, planes, "blur", workMpx, Seconds(distanceEnd, blurEnd));
  Report(what, planes, "image pass", workMpx, imageSeconds);
}

void BenchFlowSmear(int planes) {
  BenchHost host(planes, FilterKindFlowSmear);
  SetSettings(host.params(), FilterKindFlowSmear);
  if (host.Send(SelectorStart) != ResultOk) {
    std::printf("flow smear: start failed\n");
    return;
  }
  const Clock::time_point t1 = Clock::now();
  while (host.HasRequests())
    if (host.Send(SelectorContinue) != ResultOk) {
      std::printf("flow smear: continue failed\n");
      return;
    }
  const Clock::time_point t2 = Clock::now();
  host.Send(SelectorFinish);
  const double mpx = static_cast<double>(kWidth) * kHeight / 1e6;
  Report("flow smear", planes, "smear bands", mpx, Seconds(t1, t2));
}

}  // namespace

int main() {
  std::printf(
      "effects through FilterMain, %d x %d; relief and refraction: width 100, softness 5, "
      "an ellipse of 3000 x 2000; flow smear: length 10, the whole image\n",
      kWidth, kHeight);
  for (int planes : {1, 3}) {
    BenchHeightFieldKind(FilterKindRelief, planes);
    BenchHeightFieldKind(FilterKindRefraction, planes);
    BenchFlowSmear(planes);
  }
  return 0;
}
