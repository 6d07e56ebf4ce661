// Speed of the three effects through the selector protocol, 1 and 3 planes: megapixels per
// second for each stage (mask pass, distance rows, blur, image pass, smear bands). The host
// hands the module pointers into its own image, so the figures are the module's alone.
//   - 4000 x 3000 pseudo-random bytes, relief and refraction on an ellipse (softness 5);
//   - 3000 x 2000 of the photo-like scene (its grey for one plane), relief and refraction on an
//     ellipse and on a field of 600 random discs, the edges everywhere (softness 3), and the
//     flow smear.
//
//   effects_bench                 every case
//   effects_bench CASE...         the cases whose names begin with one of these words
//   effects_bench --repeat N ...  each case N times over (for a profiler)
//   effects_bench --inputs DIR    writes the photo cases' inputs for bench/compare.sh: scene1.pgm,
//                                 scene3.ppm, ellipse.pgm, discs.pgm and, beside each mask, its
//                                 bounding box as TOP,LEFT,BOTTOM,RIGHT in NAME.rect
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_bytes.h"
#include "bench/bench_scene.h"
#include "filter/exchange/host_record.h"
#include "filter/protocol/filter_main.h"
#include "filter/protocol/run_state.h"
#include "platform/global_memory.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// An image of one or three interleaved planes, and a selection (0 or 255 per pixel) with its
// bounding box.
struct Picture {
  int width;
  int height;
  std::vector<uint8_t> bytes[2];  // one plane, three planes
  const std::vector<uint8_t>& Planes(int planes) const { return bytes[planes == 1 ? 0 : 1]; }
};

struct Selection {
  std::vector<uint8_t> mask;
  HostRect box;
};

Picture PseudoRandomPicture(int width, int height) {
  Picture p{width, height, {}};
  for (int i = 0; i < 2; ++i) {
    p.bytes[i].resize(static_cast<size_t>(width) * height * (i == 0 ? 1 : 3));
    FillPseudoRandom(p.bytes[i].data(), p.bytes[i].size());
  }
  return p;
}

// The photo-like scene as B, G, R, and its grey (0.30 R + 0.59 G + 0.11 B) as the one plane.
Picture ScenePicture(int width, int height) {
  Picture p{width, height, {}};
  p.bytes[1].resize(static_cast<size_t>(width) * height * 3);
  bench::FillScene(p.bytes[1].data(), width, height, 3 * width);
  p.bytes[0].resize(static_cast<size_t>(width) * height);
  for (size_t i = 0; i < p.bytes[0].size(); ++i) {
    const uint8_t* bgr = &p.bytes[1][3 * i];
    p.bytes[0][i] = static_cast<uint8_t>((29 * bgr[0] + 150 * bgr[1] + 77 * bgr[2] + 128) >> 8);
  }
  return p;
}

// The box of the selected pixels (empty when there are none).
HostRect BoundingBox(const std::vector<uint8_t>& mask, int width, int height) {
  int top = height, left = width, bottom = 0, right = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (mask[static_cast<size_t>(y) * width + x]) {
        top = std::min(top, y), bottom = std::max(bottom, y + 1);
        left = std::min(left, x), right = std::max(right, x + 1);
      }
  if (top >= bottom) return HostRect{0, 0, 0, 0};
  return HostRect{static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(bottom),
                  static_cast<int16_t>(right)};
}

// An ellipse in the middle of the image, radii 3/8 of the width and 1/3 of the height (1500 x
// 1000 on 4000 x 3000); a pixel is in when its centre is.
Selection Ellipse(int width, int height) {
  Selection s{std::vector<uint8_t>(static_cast<size_t>(width) * height, 0), {}};
  const int cx = width / 2, cy = height / 2, rx = 3 * width / 8, ry = height / 3;
  for (int y = cy - ry; y < cy + ry; ++y)
    for (int x = cx - rx; x < cx + rx; ++x) {
      const double dx = (x - cx + 0.5) / rx, dy = (y - cy + 0.5) / ry;
      if (dx * dx + dy * dy <= 1.0) s.mask[static_cast<size_t>(y) * width + x] = 255;
    }
  s.box = HostRect{static_cast<int16_t>(cy - ry), static_cast<int16_t>(cx - rx), static_cast<int16_t>(cy + ry),
                   static_cast<int16_t>(cx + rx)};
  return s;
}

// 600 overlapping discs of radius 30 .. 110, centred anywhere in the image, from a fixed seed:
// nearly every pixel lies within the relief width of an edge. A pixel is in when its centre is.
Selection Discs(int width, int height) {
  Selection s{std::vector<uint8_t>(static_cast<size_t>(width) * height, 0), {}};
  uint32_t seed = 20250105;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  for (int i = 0; i < 600; ++i) {
    const int cx = static_cast<int>(next(width)), cy = static_cast<int>(next(height));
    const int r = 30 + static_cast<int>(next(81));
    for (int y = std::max(cy - r, 0); y < std::min(cy + r + 1, height); ++y)
      for (int x = std::max(cx - r, 0); x < std::min(cx + r + 1, width); ++x) {
        const double dx = x + 0.5 - (cx + 0.5), dy = y + 0.5 - (cy + 0.5);
        if (dx * dx + dy * dy <= static_cast<double>(r) * r) s.mask[static_cast<size_t>(y) * width + x] = 255;
      }
  }
  s.box = BoundingBox(s.mask, width, height);
  return s;
}

class BenchHost {
 public:
  BenchHost(const Picture& picture, int planes, int32_t kind)
      : width_(picture.width), height_(picture.height), planes_(planes), kind_(kind) {
    std::memset(&record, 0, sizeof record);
    record.stopCheck = [] { return static_cast<unsigned char>(0); };
    record.progressReport = &Progress;
    record.imageWidth = static_cast<int16_t>(width_);
    record.imageHeight = static_cast<int16_t>(height_);
    record.planeCount = static_cast<int16_t>(planes);
    record.filterRect = HostRect{0, 0, static_cast<int16_t>(height_), static_cast<int16_t>(width_)};
    source_ = picture.Planes(planes);
    output_ = source_;
    mask_.assign(static_cast<size_t>(width_) * height_, 0);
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

  // The selection; the filter rectangle is its bounding box.
  void Select(const Selection& selection) {
    mask_ = selection.mask;
    record.filterRect = selection.box;
    record.hasSelection = 1;
  }

  // The rectangles read here are the ones left in the record by the previous call, so the pointers
  // answer the module's last request. Sending in any other order would pair pointers with the
  // wrong rectangles.
  int16_t Send(int16_t selector) {
    current_ = this;
    Point(record.inputRect, source_.data(), planes_, record.inputData, record.inputStride);
    Point(record.outputRect, output_.data(), planes_, record.outputData, record.outputStride);
    Point(record.maskRect, mask_.data(), 1, record.maskData, record.maskStride);
    const int16_t r = FilterMain(selector, &record, nullptr, kind_);
    current_ = nullptr;
    return r;
  }

  // One non-empty rectangle is enough to go on; the Continue loops end when all three are empty.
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
  void Point(const HostRect& r, uint8_t* base, int bytes, uint8_t*& data, int32_t& stride) const {
    stride = width_ * bytes;
    data = r.left < r.right && r.top < r.bottom
               ? base + (static_cast<size_t>(r.top) * width_ + r.left) * static_cast<size_t>(bytes)
               : nullptr;
  }

  static BenchHost* current_;
  int width_;
  int height_;
  int planes_;
  int32_t kind_;
  std::vector<uint8_t> source_, output_, mask_;
  FilterParams* params_;
  ParamsMaster* master_;
};

BenchHost* BenchHost::current_ = nullptr;

void SetSettings(FilterParams* p, int32_t kind, int16_t softness) {
  std::memset(p, 0, sizeof *p);
  p->filterKind = kind;
  p->reliefWidth = 100;
  p->reliefDepth = 50;
  p->softness = softness;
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
  // A stage too short for the clock prints a rate of 0 rather than dividing by zero. The space
  // after a single plane keeps the columns aligned.
  std::printf("%-11s %d plane%s  %-14s %8.2f Mpx/s  (%.3f s)\n", what, planes, planes == 1 ? " " : "s", stage,
              seconds > 0 ? megapixels / seconds : 0.0, seconds);
}

// Kinds 0 and 1: the mask pass, then the distance rows, blur and image pass told apart by the
// progress count (one step per distance row, blur row, blur column and image row).
void BenchHeightFieldKind(const char* what, int32_t kind, const Picture& picture, const Selection& selection,
                          int16_t softness, int planes) {
  BenchHost host(picture, planes, kind);
  host.Select(selection);
  SetSettings(host.params(), kind, softness);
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

void BenchFlowSmear(const char* what, const Picture& picture, int planes) {
  BenchHost host(picture, planes, FilterKindFlowSmear);
  SetSettings(host.params(), FilterKindFlowSmear, 0);
  if (host.Send(SelectorStart) != ResultOk) {
    std::printf("%s: start failed\n", what);
    return;
  }
  const Clock::time_point t1 = Clock::now();
  while (host.HasRequests())
    if (host.Send(SelectorContinue) != ResultOk) {
      std::printf("%s: continue failed\n", what);
      return;
    }
  const Clock::time_point t2 = Clock::now();
  host.Send(SelectorFinish);
  const double mpx = static_cast<double>(picture.width) * picture.height / 1e6;
  Report(what, planes, "smear bands", mpx, Seconds(t1, t2));
}

// Writes a binary PGM of width x height bytes; false on failure.
bool WritePgm(const std::string& path, const uint8_t* bytes, int width, int height) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::fprintf(f, "P5\n%d %d\n255\n", width, height);
  const size_t size = static_cast<size_t>(width) * height;
  const bool ok = std::fwrite(bytes, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

bool WriteRect(const std::string& path, const HostRect& r) {
  FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return false;
  std::fprintf(f, "%d,%d,%d,%d\n", r.top, r.left, r.bottom, r.right);
  return std::fclose(f) == 0;
}

constexpr int kNoiseWidth = 4000, kNoiseHeight = 3000;
constexpr int kSceneWidth = 3000, kSceneHeight = 2000;

int WriteInputs(const std::string& dir) {
  const Picture scene = ScenePicture(kSceneWidth, kSceneHeight);
  const Selection ellipse = Ellipse(kSceneWidth, kSceneHeight), discs = Discs(kSceneWidth, kSceneHeight);
  const bool ok = WritePgm(dir + "/scene1.pgm", scene.bytes[0].data(), kSceneWidth, kSceneHeight) &&
                  bench::WritePpm((dir + "/scene3.ppm").c_str(), scene.bytes[1].data(), kSceneWidth, kSceneHeight,
                                  3 * kSceneWidth) &&
                  WritePgm(dir + "/ellipse.pgm", ellipse.mask.data(), kSceneWidth, kSceneHeight) &&
                  WriteRect(dir + "/ellipse.rect", ellipse.box) &&
                  WritePgm(dir + "/discs.pgm", discs.mask.data(), kSceneWidth, kSceneHeight) &&
                  WriteRect(dir + "/discs.rect", discs.box);
  if (!ok) std::fprintf(stderr, "effects_bench: could not write the inputs into %s\n", dir.c_str());
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--inputs") == 0) return WriteInputs(argv[2]);
  int repeat = 1;
  if (argc >= 3 && std::strcmp(argv[1], "--repeat") == 0) {
    repeat = std::max(1, std::atoi(argv[2]));
    argc -= 2;
    argv += 2;
  }
  // A case runs when no words are given or its name begins with one of them.
  auto wanted = [argc, argv](const char* name) {
    if (argc < 2) return true;
    for (int i = 1; i < argc; ++i)
      if (std::strncmp(name, argv[i], std::strlen(argv[i])) == 0) return true;
    return false;
  };
  std::printf(
      "effects through FilterMain; relief and refraction: width 100, depth 50; flow smear: length 10, the whole "
      "image\n");
  if (wanted("relief") || wanted("refraction") || wanted("flow smear")) {
    std::printf("%d x %d pseudo-random bytes; relief and refraction: softness 5, an ellipse of %d x %d\n", kNoiseWidth,
                kNoiseHeight, 3 * kNoiseWidth / 4, 2 * kNoiseHeight / 3);
    const Picture noise = PseudoRandomPicture(kNoiseWidth, kNoiseHeight);
    const Selection ellipse = Ellipse(kNoiseWidth, kNoiseHeight);
    for (int planes : {1, 3})
      for (int r = 0; r < repeat; ++r) {
        if (wanted("relief")) BenchHeightFieldKind("relief", FilterKindRelief, noise, ellipse, 5, planes);
        if (wanted("refraction")) BenchHeightFieldKind("refraction", FilterKindRefraction, noise, ellipse, 5, planes);
        if (wanted("flow smear")) BenchFlowSmear("flow smear", noise, planes);
      }
  }
  const char* const photoCases[] = {"photo relief ellipse", "photo relief discs", "photo refraction ellipse",
                                    "photo refraction discs", "photo flow smear"};
  if (std::any_of(std::begin(photoCases), std::end(photoCases), wanted)) {
    std::printf(
        "%d x %d photo-like scene (its grey for one plane); relief and refraction: softness 3, an ellipse of %d x "
        "%d or 600 random discs of radius 30 .. 110\n",
        kSceneWidth, kSceneHeight, 3 * kSceneWidth / 4, 2 * kSceneHeight / 3);
    const Picture scene = ScenePicture(kSceneWidth, kSceneHeight);
    const Selection ellipse = Ellipse(kSceneWidth, kSceneHeight), discs = Discs(kSceneWidth, kSceneHeight);
    for (int planes : {1, 3}) {
      for (int i = 0; i < 4; ++i) {
        if (!wanted(photoCases[i])) continue;
        const bool relief = i < 2;
        for (int r = 0; r < repeat; ++r)
          BenchHeightFieldKind(photoCases[i], relief ? FilterKindRelief : FilterKindRefraction, scene,
                               i % 2 == 0 ? ellipse : discs, 3, planes);
      }
      if (wanted(photoCases[4]))
        for (int r = 0; r < repeat; ++r) BenchFlowSmear(photoCases[4], scene, planes);
    }
  }
  return 0;
}
