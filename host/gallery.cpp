// relievo-host gallery OUTDIR: loads relievo.dll beside the program (as the host does, so the
// module starts up its controls itself), asks it for the picture of its control gallery and
// writes OUTDIR/controls.png.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/dialog_answer.h"
#include "host/image.h"
#include "host/image_io.h"
#include "host/text_convert.h"

namespace {

using GalleryFunction = int (*)(unsigned char* rgb, int capacity, int* width, int* height);

int Fail(int status, const std::string& message) {
  std::fprintf(stderr, "relievo-host: gallery: %s\n", message.c_str());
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
  path = path.substr(0, path.find_last_of(L"\\/") + 1) + L"relievo.dll";
  std::vector<AnsweredDialog> answered;
  HMODULE module;
  {
    DialogAnswerer answerer(IDOK, &answered);
    module = ::LoadLibraryW(path.c_str());
  }
  if (module == nullptr) {
    return Fail(1, "cannot load " + Utf8FromWide(path) + " (run relievo-host install DIR first)");
  }
  auto gallery = reinterpret_cast<GalleryFunction>(reinterpret_cast<void*>(::GetProcAddress(module, "RelievoControlGallery")));
  int status = 0;
  if (gallery == nullptr) {
    status = Fail(1, Utf8FromWide(path) + " has no control gallery");
  } else {
    int width = 0, height = 0;
    if (gallery(nullptr, 0, &width, &height) < 0 || width <= 0 || height <= 0) {
      status = Fail(1, "the module could not draw its controls");
    } else {
      Image image(width, height, 3);
      if (gallery(image.pixels.data(), static_cast<int>(image.pixels.size()), &width, &height) != 1) {
        status = Fail(1, "the module could not draw its controls");
      } else {
        const std::string out = dir + "\\controls.png";
        std::string error;
        if (!WriteImage(out, image, error)) {
          status = Fail(1, error);
        } else {
          std::printf("relievo-host: gallery written to %s\n", out.c_str());
        }
      }
    }
  }
  ::FreeLibrary(module);
  return status;
}
