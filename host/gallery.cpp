// relievo-host gallery OUTDIR: loads relievo-gallery.dll beside the program (the test build of
// the module: the product's objects plus the pictures) as the host loads the module, so that it
// starts up its controls itself; asks it for the picture of its control gallery, of its image
// view and of each settings dialog and writes OUTDIR/controls.png, OUTDIR/image-view.png and
// OUTDIR/NAME.png, one a dialog.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "host/dialog_answer.h"
#include "host/image.h"
#include "host/image_io.h"
#include "host/text_convert.h"

namespace {

using GalleryFunction = int (*)(unsigned char* rgb, int capacity, int* width, int* height);
using DialogPictureFunction = int (*)(int index, unsigned char* rgb, int capacity, int* width, int* height, char* name);

int Fail(int status, const std::string& message) {
  std::fprintf(stderr, "relievo-host: gallery: %s\n", message.c_str());
  return status;
}

// Far more than a screen holds: a larger size is no picture of a dialog.
constexpr int64_t kMostPixels = int64_t{1} << 24;

// The picture is asked for twice: first its size, then its pixels into an image of that size.
template <class Ask>
bool FetchPicture(Ask ask, Image& image) {
  int width = 0, height = 0;
  if (ask(nullptr, 0, &width, &height) < 0 || width <= 0 || height <= 0) return false;
  if (static_cast<int64_t>(width) * height > kMostPixels) return false;
  image = Image(width, height, 3);
  return ask(image.pixels.data(), static_cast<int>(image.pixels.size()), &width, &height) == 1;
}

bool WritePicture(const std::string& out, const Image& image) {
  std::string error;
  if (!WriteImage(out, image, error)) {
    Fail(1, error);
    return false;
  }
  std::printf("relievo-host: gallery written to %s\n", out.c_str());
  return true;
}

template <class Function>
Function Export(HMODULE module, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

// STEM.png from the gallery export of that name: controls.png, every control of the module in
// its states; image-view.png, the image view fitted, at 1:1 and magnified.
int WriteGallery(HMODULE module, const std::string& dir, const char* exportName, const std::string& stem,
                 const std::string& what) {
  auto gallery = Export<GalleryFunction>(module, exportName);
  if (gallery == nullptr) return Fail(1, "the module has no picture of its " + what);
  Image image;
  if (!FetchPicture([&](unsigned char* rgb, int capacity, int* w, int* h) { return gallery(rgb, capacity, w, h); },
                    image)) {
    return Fail(1, "the module could not draw its " + what);
  }
  return WritePicture(dir + "\\" + stem + ".png", image) ? 0 : 1;
}

// NAME.png for each settings dialog, the name as the module gives it. The module names its
// pictures from index 0 on and none past the last; a count beyond any module's ends the list.
int WriteSettingsDialogs(HMODULE module, const std::string& dir) {
  auto picture = Export<DialogPictureFunction>(module, "RelievoSettingsDialogPicture");
  if (picture == nullptr) return Fail(1, "the module has no pictures of its settings dialogs");
  int status = 0;
  constexpr int kMostDialogs = 64;
  for (int index = 0; index < kMostDialogs; ++index) {
    char name[32] = {};
    Image image;
    const bool drawn = FetchPicture(
        [&](unsigned char* rgb, int capacity, int* w, int* h) { return picture(index, rgb, capacity, w, h, name); },
        image);
    name[sizeof name - 1] = 0;
    if (!drawn && name[0] == 0 && index > 0) break;  // past the last picture
    // The name becomes a file name in OUTDIR: nothing that could leave it.
    const std::string stem = name;
    if (stem.empty() || stem.find_first_of("\\/:*?\"<>|.") != std::string::npos) {
      status = Fail(1, "the module gave settings dialog " + std::to_string(index) + " no usable name");
    } else if (!drawn) {
      status = Fail(1, "the module could not draw its " + stem + " dialog");
    } else if (!WritePicture(dir + "\\" + stem + ".png", image)) {
      status = 1;
    }
  }
  return status;
}

}  // namespace

int RunGalleryCommand(int argc, char** argv) {
  if (argc != 2) return Fail(2, "usage: relievo-host gallery OUTDIR");
  const std::string dir = Utf8FromAnsi(argv[1]);
  ::CreateDirectoryW(WideFromUtf8(dir).c_str(), nullptr);

  wchar_t exe[MAX_PATH];
  const DWORD n = ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring path(exe, n);
  path = path.substr(0, path.find_last_of(L"\\/") + 1) + L"relievo-gallery.dll";
  std::vector<AnsweredDialog> answered;
  HMODULE module;
  {
    DialogAnswerer answerer(IDOK, &answered);
    module = ::LoadLibraryW(path.c_str());
  }
  if (module == nullptr) {
    return Fail(1, "cannot load " + Utf8FromWide(path) + " (run relievo-host install DIR first)");
  }
  int status = WriteGallery(module, dir, "RelievoControlGallery", "controls", "controls");
  if (const int view = WriteGallery(module, dir, "RelievoImageViewGallery", "image-view", "image view"); status == 0)
    status = view;
  if (const int dialogs = WriteSettingsDialogs(module, dir); status == 0) status = dialogs;
  ::FreeLibrary(module);
  return status;
}
