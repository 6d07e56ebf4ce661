// The preview a host offers through its extension: its own copy of the image as a Pixmap, the
// display it draws on as RenderParams with the reduction tables of that depth, and what it
// saw of the module's preview refreshes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/image.h"

struct HWND__;  // HWND
struct Pixmap;
struct RenderParams;

// The kind-2 dialog's buttons and views that a host answering it unattended uses.
constexpr int kSmearSourceView = 301;
constexpr int kSmearResultView = 302;
constexpr int kSmearRefreshButton = 312;

// Readies the flow smear's dialog for an unattended answer: posts the refresh of its preview,
// after RELIEVO_HOST_TEST_ZOOM=N clicks at the centre of the source view (N > 0 zooms in N
// steps, N < 0 out). Other dialogs are left alone.
void RefreshSmearPreviewOf(HWND__* dialog);

// The views' background (blue, green, red): a colour no display reduction gives, so that it
// tells itself from the image.
constexpr uint8_t kPreviewBackground[3] = {107, 158, 197};

// What --display-bits and --reduction take.
bool IsDisplayDepth(int32_t bits);   // 1, 4, 8, 16, 24 or 32
bool IsReductionMode(int32_t mode);  // 0, 1, 2, 3 or 6
// The depth of the screen the host runs on.
int32_t ScreenDepth();

class HostPreview {
 public:
  // The preview of image for a display of displayBits with the reduction mode. Images of one
  // and three planes have one (grey and BGR); for others usable() is false and why() says so.
  HostPreview(const Image& image, int32_t displayBits, int32_t reduction);
  ~HostPreview();
  HostPreview(const HostPreview&) = delete;
  HostPreview& operator=(const HostPreview&) = delete;

  bool usable() const { return pixmap_ != nullptr; }
  const std::string& why() const { return why_; }
  Pixmap* pixmap() const { return pixmap_; }
  RenderParams* renderParams() const;
  // True while the pixmap, its pixels and guard bytes, the palette and the RenderParams are
  // as the host made them.
  bool Untouched() const;

 private:
  struct Display;
  uint64_t Fingerprint() const;

  std::unique_ptr<Display> display_;
  std::unique_ptr<uint8_t[]> block_;  // guard, pixels, guard
  size_t blockBytes_ = 0;
  Pixmap* pixmap_ = nullptr;
  uint64_t fingerprint_ = 0;
  std::string why_;
};

// The progress values that bracket one preview refresh, and the host's count of them.
// A refresh whose bands reached the last row is counted as completed; with
// RELIEVO_HOST_PREVIEW_DUMP=PREFIX the two views of the active dialog are then written to
// PREFIX-source.ppm and PREFIX-result.ppm.
class PreviewRefreshLog {
 public:
  // False when the values are not the preview's: the caller shows them as progress.
  bool Take(int32_t done, int32_t total);
  int32_t completed() const { return completed_; }
  int32_t started() const { return started_; }

 private:
  bool inside_ = false;
  int32_t started_ = 0, completed_ = 0;
  int32_t lastDone_ = 0, lastTotal_ = 0;
};
