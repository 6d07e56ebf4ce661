/*
 * Reads an image file into the host's Image and writes one back, choosing the codec by the file's
 * first bytes when reading and by its extension when writing. PNG, BMP and TIFF go through the
 * Windows Imaging Component, the PNM kinds through the host's own codec. A read checks the size in
 * the header where it can, loads the file whole and decodes from memory. A write encodes to
 * memory, then fills a temporary file that takes the target's place in one move. Failures return
 * false with a text in error. Pixels are R, G, B in an Image and B, G, R at the codecs, so both
 * directions swap them.
 */
#include "host/image_io.h"

#include <windows.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "host/host_session.h"
#include "host/pnm_codec.h"
#include "host/text_convert.h"

using Microsoft::WRL::ComPtr;

namespace {

// Must stay at 26 or more: CheckHeadSize reads up to byte 25 and skips its check when fewer bytes
// were read.
constexpr DWORD kHeadBytes = 32;

// The name goes into error texts, where null means that the file cannot be called damaged; kind
// picks the header layout in CheckHeadSize.
struct HeadKind {
  const char* name;  // null: not a kind told by its first bytes
  enum { kNone, kPng, kBmp, kTiff } kind;
};

// h holds n bytes read, and what follows them is not initialised, so each comparison is guarded by
// n. Two letters are enough for BMP: a text file that starts with "BM" is reported as a damaged
// BMP when the decoder refuses it.
HeadKind KindOfHead(const uint8_t* h, DWORD n) {
  if (n >= 8 && std::memcmp(h, "\x89PNG\r\n\x1a\n", 8) == 0) return {"PNG", HeadKind::kPng};
  if (n >= 2 && h[0] == 'B' && h[1] == 'M') return {"BMP", HeadKind::kBmp};
  if (n >= 4 && (std::memcmp(h, "II*\0", 4) == 0 || std::memcmp(h, "MM\0*", 4) == 0)) return {"TIFF", HeadKind::kTiff};
  return {nullptr, HeadKind::kNone};
}

// Returns 64 bits so that a size with the top bit set stays positive: FF FF FF FF gives
// 4294967295, which is then reported as too large, not as a negative size.
int64_t BigEndian32(const uint8_t* p) {
  return (int64_t{p[0]} << 24) | (int64_t{p[1]} << 16) | (int64_t{p[2]} << 8) | p[3];
}

// Assembled unsigned, as shifting a byte into the sign bit of an int is avoided that way, then
// read as signed: A8 FD FF FF gives -600, a BMP of 600 rows stored top first.
int32_t LittleEndianSigned32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

// The size a PNG or BMP header states, checked before any decoder sees the file.
bool CheckHeadSize(const HeadKind& kind, const uint8_t* h, DWORD n, const std::string& path, std::string& error) {
  // An estimate from below, so a file that passes can still be refused once its planes are known.
  // A palette PNG counts as 1 here, though PlanesOfFrame may later make it 3 or 4.
  int64_t width = 0, height = 0, planes = 1;  // the fewest planes the host would keep
  if (kind.kind == HeadKind::kPng && n >= 26 && std::memcmp(h + 12, "IHDR", 4) == 0) {
    width = BigEndian32(h + 16);
    height = BigEndian32(h + 20);
    // Colour type 2 is RGB; 4 and 6 are grey and RGB with alpha, both kept as four planes; grey
    // (0) and palette (3) count as one.
    planes = h[25] == 2 ? 3 : h[25] == 4 || h[25] == 6 ? 4 : 1;  // by colour type
  } else if (kind.kind == HeadKind::kBmp && n >= 26 && LittleEndianSigned32(h + 14) >= 40) {
    width = LittleEndianSigned32(h + 18);
    height = LittleEndianSigned32(h + 22);  // negative: rows stored top first
    if (width < 1 || height == 0) {
      error = path + " is a damaged BMP file: its header gives a width of " + std::to_string(width) +
              " and a height of " + std::to_string(height);
      return false;
    }
    // Negated in 64 bits, where even -2147483648 has a positive counterpart.
    if (height < 0) height = -height;
  } else {
    // TIFF, unknown kinds and heads too short to hold a size pass here; DecodeWithCodecs checks
    // the size the decoder reports.
    return true;
  }
  if (width > kMaxImageSide || height > kMaxImageSide) {
    error = path + " is too large for this host: " + std::to_string(width) + " x " + std::to_string(height) +
            " pixels (at most " + std::to_string(kMaxImageSide) + " on a side)";
    return false;
  }
  if (width < 1 || height < 1) {
    error = path + " is a damaged " + kind.name + " file: its header gives the size " + std::to_string(width) + " x " +
            std::to_string(height);
    return false;
  }
  // Both sides are within 1..32767 by now, so the product is at most 4294705156 and cannot
  // overflow 64 bits. A 20000 x 20000 RGB file needs 1200000000 bytes, above the limit of
  // 268435456, and is refused.
  if (static_cast<uint64_t>(width * height * planes) > kMaxImageBytes) {
    error = path + " is too large to load: " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
    return false;
  }
  return true;
}

std::string HresultText(HRESULT hr) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08lX", static_cast<unsigned long>(hr));
  return buf;
}

// The extension with its dot, in lower case: "shots.v2\Photo.PNG" gives ".png", while
// "shots.v2\Photo" gives an empty string because its last dot lies before the last separator. Only
// A to Z are folded, so the bytes of other UTF-8 characters stay as they are.
std::string LowerExtension(const std::string& path) {
  size_t dot = path.find_last_of('.');
  size_t slash = path.find_last_of("/\\");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
  std::string ext = path.substr(dot);
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return ext;
}

// Reads an open file whole, from its first byte.
bool ReadWholeFile(HANDLE file, const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  LARGE_INTEGER size;
  // The caller has already read the head, which moved the file position; without going back to the
  // start the read would come up short and fail.
  bool ok = GetFileSizeEx(file, &size) != 0 && SetFilePointer(file, 0, nullptr, FILE_BEGIN) == 0;
  // The limit is 536936448 bytes: room for samples of twice the width the host keeps, plus
  // headers. It also keeps the size within a DWORD, so the casts below lose nothing.
  if (ok && static_cast<uint64_t>(size.QuadPart) > kMaxImageBytes * 2 + 65536) {
    error = path + " is too large for this host";
    return false;
  }
  if (ok) {
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD got = 0;
    // An empty file counts as read; refusing it is left to the decoders.
    ok = bytes.empty() ||
         (ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) && got == bytes.size());
  }
  if (!ok) error = "cannot read " + path;
  return ok;
}

// These two make up the temporary's name in WriteWholeFile and are what RemoveStaleTemporaries and
// PidOfTemporary look for. If one place used another pattern, leftovers would no longer be found.
constexpr wchar_t kTempInfix[] = L".relievo-";
constexpr wchar_t kTempSuffix[] = L".tmp";

// The process id in name when it is the name of a temporary file written for base
// (base.relievo-PID.tmp, the id in decimal as the host writes it), else 0. Base is compared
// as the file system compares names, without regard to case.
DWORD PidOfTemporary(const std::wstring& name, const std::wstring& base) {
  // The array sizes include the terminating zero, hence the - 1: 9 and 4 characters.
  const size_t infix = std::size(kTempInfix) - 1, suffix = std::size(kTempSuffix) - 1;
  // Strictly longer, so at least one character is left for the id and digits[0] below exists.
  if (name.size() <= base.size() + infix + suffix) return 0;
  if (CompareStringOrdinal(name.c_str(), static_cast<int>(base.size()), base.c_str(), static_cast<int>(base.size()),
                           TRUE) != CSTR_EQUAL ||
      name.compare(base.size(), infix, kTempInfix) != 0 || name.compare(name.size() - suffix, suffix, kTempSuffix) != 0)
    return 0;
  // For base "a.png" and name "a.png.relievo-1234.tmp" this takes 22 - 5 - 9 - 4 = 4 characters
  // from position 14: "1234".
  const std::wstring digits = name.substr(base.size() + infix, name.size() - base.size() - infix - suffix);
  // The host writes ids without leading zeros, so such a name is not its own. Ten digits hold the
  // largest 32-bit id and cannot overflow the 64-bit sum; the range is checked at the end.
  if (digits.size() > 10 || digits[0] == L'0') return 0;
  uint64_t pid = 0;
  for (wchar_t c : digits) {
    if (c < L'0' || c > L'9') return 0;
    pid = pid * 10 + static_cast<uint64_t>(c - L'0');
  }
  return pid <= 0xFFFFFFFFu ? static_cast<DWORD>(pid) : 0;
}

// A process that cannot be looked at (no right to open it) is taken as running.
bool ProcessRuns(DWORD pid) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, pid);
  // ERROR_INVALID_PARAMETER is how OpenProcess reports an id that no process has. Any other
  // failure, such as denied access, means that the file must be kept.
  if (!process) return GetLastError() != ERROR_INVALID_PARAMETER;
  // A process object can outlive its process while someone holds a handle to it. It is signalled
  // once the process has ended, so a wait of zero tells the two states apart.
  const bool runs = WaitForSingleObject(process, 0) != WAIT_OBJECT_0;
  CloseHandle(process);
  return runs;
}

// Removes the temporary files left beside path by hosts that ended before their write was done
// (a kill): only files of the host's own name pattern, and only when their process is gone.
void RemoveStaleTemporaries(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/:");
  const std::wstring folder = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
  const std::wstring base = path.substr(folder.size());
  WIN32_FIND_DATAW found;
  // The wildcard only narrows the search; PidOfTemporary decides on each name found.
  // found.cFileName carries no folder, which is why folder is put before it again below.
  HANDLE search = FindFirstFileW((path + kTempInfix + L"*" + kTempSuffix).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const DWORD pid = PidOfTemporary(found.cFileName, base);
    // This process's own id is passed over: a leftover of that name is overwritten by
    // CREATE_ALWAYS in WriteWholeFile. An id that Windows has since given to another process keeps
    // its file until a later run.
    if (pid == 0 || (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || pid == GetCurrentProcessId() ||
        ProcessRuns(pid))
      continue;
    const std::string name = Utf8FromWide(folder + found.cFileName);
    if (DeleteFileW((folder + found.cFileName).c_str())) {
      std::fprintf(stderr, "relievo-host: note: removed %s, left by a run that ended before its write was done\n",
                   name.c_str());
    } else {
      std::fprintf(stderr, "relievo-host: note: cannot remove %s, left by an earlier run (error %lu)\n", name.c_str(),
                   static_cast<unsigned long>(GetLastError()));
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

// Writes bytes to a file of its own beside path, then puts it in path's place: a failed
// write (a full disk) or a stop leaves path as it was, and no half-written file behind.
bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  const std::wstring wide = WideFromUtf8(path);
  RemoveStaleTemporaries(wide);
  // In the same folder, hence on the same volume, so that the final move is a rename; MoveFileExW
  // is not given the flag that lets it copy between volumes. The process id keeps two hosts
  // writing the same path apart.
  const std::wstring temp = wide + kTempInfix + std::to_wstring(GetCurrentProcessId()) + kTempSuffix;
  HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = "cannot create " + path + " (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  // In pieces: one call of gigabytes is refused by some systems.
  constexpr size_t kPiece = 8u << 20;
  bool ok = true;
  // A buffer of 20 MiB goes out as 8, 8 and 4 MiB. An empty buffer skips the loop and leaves an
  // empty file.
  for (size_t done = 0; ok && done < bytes.size();) {
    const DWORD piece = static_cast<DWORD>(std::min(kPiece, bytes.size() - done));
    DWORD written = 0;
    // Cleared before each piece, so that a short write that sets no code is not reported with the
    // stale code of an earlier call.
    SetLastError(0);
    ok = WriteFile(file, bytes.data() + done, piece, &written, nullptr) && written == piece;
    done += written;
  }
  // A short write with no error code is a full disk.
  const DWORD writeError = ok ? 0 : GetLastError();
  // CloseHandle comes first in the expression so that the file is closed after a failed write too;
  // a failed close counts as a failed write. The file was opened without sharing, so it must be
  // closed before it can be moved or deleted.
  ok = CloseHandle(file) && ok;
  if (!ok) {
    const DWORD code = writeError ? writeError : GetLastError();
    const std::string why = code ? "error " + std::to_string(code) : "the disk is full";
    error = "cannot write " + path + " (" + why + "); it is left as it was";
  } else if (StopRequested()) {
    error = "stopped by the user; " + path + " is left as it was";
    ok = false;
  } else if (!MoveFileExW(temp.c_str(), wide.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = "cannot replace " + path + " (error " + std::to_string(GetLastError()) + ")";
    ok = false;
  }
  // The failures after the file was created all end here, so the temporary is removed in one
  // place. After a kill the next write to the same path removes it.
  if (!ok) DeleteFileW(temp.c_str());
  return ok;
}

// COM for the duration of one codec call; the thread may already have it.
class ComScope {
 public:
  // When the thread already has COM in this mode the call returns S_FALSE, a success that still
  // needs its own CoUninitialize. When the thread has it in the other mode the call fails, COM
  // remains usable, and uninitialising would take away a reference that is not ours.
  ComScope() : hr_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComScope() {
    if (SUCCEEDED(hr_)) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  HRESULT hr_;
};

bool CreateFactory(ComPtr<IWICImagingFactory>& factory, std::string& error) {
  HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory));
  if (FAILED(hr)) error = "the image codecs are not available (" + HresultText(hr) + ")";
  return SUCCEEDED(hr);
}

// The three layouts the host exchanges with the codecs, by plane count.
const WICPixelFormatGUID& CodecFormatForPlanes(int32_t planes) {
  return planes == 1   ? GUID_WICPixelFormat8bppGray
         : planes == 3 ? GUID_WICPixelFormat24bppBGR
                       : GUID_WICPixelFormat32bppBGRA;
}

bool IsOneOf(const WICPixelFormatGUID& format, std::initializer_list<const GUID*> formats) {
  for (const GUID* g : formats) {
    if (IsEqualGUID(format, *g)) return true;
  }
  return false;
}

// Planes that keep everything a decoded frame holds: grey, colour, or colour with alpha.
int32_t PlanesOfFrame(IWICImagingFactory* factory, IWICBitmapFrameDecode* frame, const WICPixelFormatGUID& format) {
  if (IsOneOf(format, {&GUID_WICPixelFormatBlackWhite, &GUID_WICPixelFormat2bppGray, &GUID_WICPixelFormat4bppGray,
                       &GUID_WICPixelFormat8bppGray, &GUID_WICPixelFormat16bppGray,
                       &GUID_WICPixelFormat16bppGrayFixedPoint, &GUID_WICPixelFormat16bppGrayHalf,
                       &GUID_WICPixelFormat32bppGrayFloat, &GUID_WICPixelFormat32bppGrayFixedPoint})) {
    return 1;
  }
  if (IsOneOf(format, {&GUID_WICPixelFormat1bppIndexed, &GUID_WICPixelFormat2bppIndexed,
                       &GUID_WICPixelFormat4bppIndexed, &GUID_WICPixelFormat8bppIndexed})) {
    // A palette of greys only makes a grey image (codecs do not always flag such palettes).
    ComPtr<IWICPalette> palette;
    WICColor colors[256];
    UINT count = 0;
    if (FAILED(factory->CreatePalette(&palette)) || FAILED(frame->CopyPalette(palette.Get())) ||
        FAILED(palette->GetColors(256, colors, &count))) {
      // Three planes hold the colours of an unreadable palette whether or not they are grey.
      return 3;
    }
    bool grey = true, alpha = false;
    for (UINT i = 0; i < count; ++i) {
      const WICColor c = colors[i];
      // WICColor is 0xAARRGGBB: 0xFF808080 is an opaque grey, 0xFF808081 is not grey. The whole
      // palette counts, even entries that no pixel uses, and one entry that is not opaque makes
      // the image four planes.
      alpha = alpha || (c >> 24) != 0xFF;
      grey = grey && ((c >> 16) & 0xFF) == ((c >> 8) & 0xFF) && ((c >> 8) & 0xFF) == (c & 0xFF);
    }
    return alpha ? 4 : grey ? 1 : 3;
  }
  if (IsOneOf(format,
              {&GUID_WICPixelFormat32bppBGRA, &GUID_WICPixelFormat32bppRGBA, &GUID_WICPixelFormat32bppPBGRA,
               &GUID_WICPixelFormat32bppPRGBA, &GUID_WICPixelFormat64bppRGBA, &GUID_WICPixelFormat64bppBGRA,
               &GUID_WICPixelFormat64bppPRGBA, &GUID_WICPixelFormat64bppPBGRA, &GUID_WICPixelFormat16bppBGRA5551,
               &GUID_WICPixelFormat128bppRGBAFloat, &GUID_WICPixelFormat128bppPRGBAFloat})) {
    return 4;
  }
  return 3;
}

// Bits per sample of the formats the codecs decode with more than 8; 8 for the others.
int32_t SampleBitsOfFormat(const WICPixelFormatGUID& format) {
  if (IsOneOf(format, {&GUID_WICPixelFormat16bppGray, &GUID_WICPixelFormat48bppRGB, &GUID_WICPixelFormat48bppBGR,
                       &GUID_WICPixelFormat64bppRGBA, &GUID_WICPixelFormat64bppBGRA, &GUID_WICPixelFormat64bppPRGBA,
                       &GUID_WICPixelFormat64bppPBGRA, &GUID_WICPixelFormat64bppCMYK})) {
    return 16;
  }
  if (IsOneOf(format, {&GUID_WICPixelFormat32bppGrayFloat, &GUID_WICPixelFormat96bppRGBFloat,
                       &GUID_WICPixelFormat128bppRGBFloat, &GUID_WICPixelFormat128bppRGBAFloat,
                       &GUID_WICPixelFormat128bppPRGBAFloat})) {
    return 32;
  }
  return 8;
}

// The codecs order colour as B, G, R; the host as R, G, B.
void SwapRedBlue(Image& image) {
  if (image.planes < 3) return;
  for (size_t i = 0; i < image.pixels.size(); i += static_cast<size_t>(image.planes)) {
    std::swap(image.pixels[i], image.pixels[i + 2]);
  }
}

// Converts only when the formats differ, then copies all rows without padding. rowBytes must be
// the width times the bytes per pixel of wanted, or CopyPixels refuses the buffer or leaves gaps
// between rows.
HRESULT CopyPixelsAs(IWICBitmapSource* frame, const WICPixelFormatGUID& format, const WICPixelFormatGUID& wanted,
                     size_t rowBytes, std::vector<uint8_t>& pixels) {
  ComPtr<IWICBitmapSource> source = frame;
  if (!IsEqualGUID(format, wanted)) {
    ComPtr<IWICBitmapSource> converted;
    HRESULT hr = WICConvertBitmapSource(wanted, frame, &converted);
    if (FAILED(hr)) return hr;
    source = converted;
  }
  UINT width = 0, height = 0;
  HRESULT hr = source->GetSize(&width, &height);
  if (FAILED(hr)) return hr;
  pixels.resize(rowBytes * height);
  return source->CopyPixels(nullptr, static_cast<UINT>(rowBytes), static_cast<UINT>(pixels.size()), pixels.data());
}

// kindName: the file's kind as its first bytes tell it, or null; a file of a known kind that
// the codecs cannot read is called damaged.
bool DecodeWithCodecs(const std::string& path, const std::vector<uint8_t>& bytes, const char* kindName, Image& image,
                      int32_t& sampleBits, std::string& error) {
  const std::string damaged = kindName ? path + " is a damaged " + kindName + " file" : std::string();
  const std::string tooLarge = path + " is too large to load";
  // Declared before the COM pointers so that it is destroyed after them: releasing an interface
  // after CoUninitialize is not allowed.
  ComScope com;
  ComPtr<IWICImagingFactory> factory;
  if (!CreateFactory(factory, error)) return false;
  // The file was read whole: the decoder reads memory, not the file in small pieces.
  ComPtr<IWICStream> stream;
  ComPtr<IWICBitmapDecoder> decoder;
  HRESULT hr = factory->CreateStream(&stream);
  if (SUCCEEDED(hr))
    hr = stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
  if (SUCCEEDED(hr))
    hr = factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnLoad, &decoder);
  // Tested before the general failure, here and below, so that a lack of memory is not reported as
  // a damaged file.
  if (hr == E_OUTOFMEMORY) {
    error = tooLarge + " (" + HresultText(hr) + ")";
    return false;
  }
  if (FAILED(hr)) {
    error = kindName
                ? damaged + " (" + HresultText(hr) + ")"
                : "cannot decode " + path + ": not a PNG, BMP, TIFF, PGM, PPM or PAM file (" + HresultText(hr) + ")";
    return false;
  }
  ComPtr<IWICBitmapFrameDecode> frame;
  UINT width = 0, height = 0;
  WICPixelFormatGUID format;
  // Only the first frame is read; further pages of a TIFF are ignored.
  hr = decoder->GetFrame(0, &frame);
  if (SUCCEEDED(hr)) hr = frame->GetSize(&width, &height);
  if (SUCCEEDED(hr)) hr = frame->GetPixelFormat(&format);
  if (hr == E_OUTOFMEMORY) {
    error = tooLarge + " (" + HresultText(hr) + ")";
    return false;
  }
  if (FAILED(hr)) {
    error = kindName ? damaged + " (" + HresultText(hr) + ")" : "cannot decode " + path + " (" + HresultText(hr) + ")";
    return false;
  }
  // For TIFF and the heads that CheckHeadSize let pass, this is the first size check. It also
  // keeps the casts to int32_t below in range.
  if (width < 1 || height < 1 || width > static_cast<UINT>(kMaxImageSide) ||
      height > static_cast<UINT>(kMaxImageSide)) {
    error = path + ": image size " + std::to_string(width) + " x " + std::to_string(height) + " is outside 1.." +
            std::to_string(kMaxImageSide);
    return false;
  }
  const int32_t planes = PlanesOfFrame(factory.Get(), frame.Get(), format);
  // Checked with the real plane count and before the pixels are allocated. A palette PNG of 16384
  // x 8192 passes the header check with 134217728 bytes, but with a coloured palette it needs
  // 402653184 and is refused here.
  if (static_cast<uint64_t>(width) * height * planes > kMaxImageBytes) {
    error = path + " is too large for this host";
    return false;
  }
  Image result(static_cast<int32_t>(width), static_cast<int32_t>(height), planes);
  hr = CopyPixelsAs(frame.Get(), format, CodecFormatForPlanes(planes), result.RowBytes(), result.pixels);
  if (FAILED(hr)) {
    // Not every codec converts every pair; BGRA is the layout all of them reach.
    std::vector<uint8_t> bgra;
    hr = CopyPixelsAs(frame.Get(), format, GUID_WICPixelFormat32bppBGRA, static_cast<size_t>(width) * 4, bgra);
    if (SUCCEEDED(hr)) {
      // Keeps the first bytes of each BGRA pixel: one for grey, where blue equals the other two,
      // three for colour, where alpha is dropped. The result is still B, G, R, as after a direct
      // copy, so the swap below suits both ways.
      for (size_t i = 0, j = 0; j < result.pixels.size(); i += 4, j += static_cast<size_t>(planes)) {
        std::memcpy(&result.pixels[j], &bgra[i], static_cast<size_t>(planes));
      }
    }
  }
  if (hr == E_OUTOFMEMORY) {
    error = tooLarge + " (" + HresultText(hr) + ")";
    return false;
  }
  if (FAILED(hr)) {
    error = kindName ? damaged + ": its pixels cannot be read (" + HresultText(hr) + ")"
                     : "cannot read the pixels of " + path + " (" + HresultText(hr) + ")";
    return false;
  }
  SwapRedBlue(result);
  // The caller's image is replaced only now, so a failed decode leaves it as it was.
  image = std::move(result);
  sampleBits = SampleBitsOfFormat(format);
  return true;
}

// Lays the host's pixels out in a codec format, or returns false for a format it does not know.
bool PackForCodec(const Image& image, const WICPixelFormatGUID& format, std::vector<uint8_t>& out, UINT& stride) {
  int32_t outPlanes;
  // The indexed format takes grey samples unchanged because EncodeWithCodecs sets a grey ramp as
  // the palette, where index 128 is grey 128.
  if (IsOneOf(format, {&GUID_WICPixelFormat8bppGray, &GUID_WICPixelFormat8bppIndexed})) {
    if (image.planes != 1) return false;
    outPlanes = 1;
  } else if (IsEqualGUID(format, GUID_WICPixelFormat24bppBGR)) {
    outPlanes = 3;
  } else if (IsOneOf(format, {&GUID_WICPixelFormat32bppBGRA, &GUID_WICPixelFormat32bppBGR})) {
    outPlanes = 4;
  } else {
    return false;
  }
  // Rows are padded to a multiple of four bytes: 5 pixels of 3 bytes are 15, and (15 + 3) & ~3
  // gives 16. The padding stays zero from the assign below.
  stride = static_cast<UINT>((static_cast<size_t>(image.width) * outPlanes + 3) & ~size_t{3});
  out.assign(static_cast<size_t>(stride) * image.height, 0);
  for (int32_t y = 0; y < image.height; ++y) {
    const uint8_t* src = image.Row(y);
    uint8_t* dst = out.data() + static_cast<size_t>(stride) * y;
    for (int32_t x = 0; x < image.width; ++x, src += image.planes, dst += outPlanes) {
      if (outPlanes == 1) {
        dst[0] = src[0];
        continue;
      }
      // Grey is repeated in all three colours. Otherwise the host's R, G, B is written as B, G, R;
      // a missing alpha becomes 255, opaque.
      const bool grey = image.planes == 1;
      dst[0] = src[grey ? 0 : 2];
      dst[1] = src[grey ? 0 : 1];
      dst[2] = src[0];
      if (outPlanes == 4) dst[3] = image.planes == 4 ? src[3] : 255;
    }
  }
  return true;
}

bool EncodeWithCodecs(const std::string& path, const GUID& container, const Image& image, std::string& error) {
  ComScope com;
  ComPtr<IWICImagingFactory> factory;
  if (!CreateFactory(factory, error)) return false;

  // Encoded in memory, then written in one piece.
  ComPtr<IStream> stream;
  ComPtr<IWICBitmapEncoder> encoder;
  ComPtr<IWICBitmapFrameEncode> frame;
  ComPtr<IPropertyBag2> options;
  HRESULT hr = CreateStreamOnHGlobal(nullptr, TRUE, &stream);
  if (FAILED(hr)) {
    error = "cannot encode " + path + " (" + HresultText(hr) + ")";
    return false;
  }
  hr = factory->CreateEncoder(container, nullptr, &encoder);
  if (SUCCEEDED(hr)) hr = encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache);
  if (SUCCEEDED(hr)) hr = encoder->CreateNewFrame(&frame, &options);
  if (SUCCEEDED(hr)) hr = frame->Initialize(options.Get());
  if (SUCCEEDED(hr)) hr = frame->SetSize(static_cast<UINT>(image.width), static_cast<UINT>(image.height));
  const WICPixelFormatGUID& wanted = CodecFormatForPlanes(image.planes);
  // A copy, since SetPixelFormat overwrites it with the nearest format the encoder supports. The
  // code below must go by format, not by wanted.
  WICPixelFormatGUID format = wanted;
  if (SUCCEEDED(hr)) hr = frame->SetPixelFormat(&format);
  if (SUCCEEDED(hr) && image.planes == 1 && !IsEqualGUID(format, wanted)) {
    // Containers without a grey format keep grey as indices into a grey ramp.
    format = GUID_WICPixelFormat8bppIndexed;
    hr = frame->SetPixelFormat(&format);
    ComPtr<IWICPalette> palette;
    if (SUCCEEDED(hr) && IsEqualGUID(format, GUID_WICPixelFormat8bppIndexed)) {
      hr = factory->CreatePalette(&palette);
      if (SUCCEEDED(hr)) hr = palette->InitializePredefined(WICBitmapPaletteTypeFixedGray256, FALSE);
      if (SUCCEEDED(hr)) hr = frame->SetPalette(palette.Get());
    }
  }
  if (SUCCEEDED(hr)) {
    std::vector<uint8_t> packed;
    UINT stride = 0;
    if (PackForCodec(image, format, packed, stride)) {
      if (image.planes == 4 && IsEqualGUID(format, GUID_WICPixelFormat24bppBGR)) {
        std::fprintf(stderr, "relievo-host: note: %s keeps three planes; the fourth is dropped\n", path.c_str());
      }
      hr = frame->WritePixels(static_cast<UINT>(image.height), stride, static_cast<UINT>(packed.size()), packed.data());
    } else {
      // Another layout: the encoder converts from the host's own.
      PackForCodec(image, wanted, packed, stride);
      ComPtr<IWICBitmap> bitmap;
      hr = factory->CreateBitmapFromMemory(static_cast<UINT>(image.width), static_cast<UINT>(image.height), wanted,
                                           stride, static_cast<UINT>(packed.size()), packed.data(), &bitmap);
      if (SUCCEEDED(hr)) hr = frame->WriteSource(bitmap.Get(), nullptr);
    }
  }
  // The frame has to be committed before the encoder, which then completes the file. Both are
  // released before the stream is read, so that neither still holds it.
  if (SUCCEEDED(hr)) hr = frame->Commit();
  if (SUCCEEDED(hr)) hr = encoder->Commit();
  frame.Reset();
  encoder.Reset();
  std::vector<uint8_t> bytes;
  HGLOBAL memory = nullptr;
  STATSTG stat = {};
  if (SUCCEEDED(hr)) hr = stream->Stat(&stat, STATFLAG_NONAME);
  if (SUCCEEDED(hr)) hr = GetHGlobalFromStream(stream.Get(), &memory);
  if (SUCCEEDED(hr)) {
    const void* data = GlobalLock(memory);
    // The size comes from Stat because the memory block may be larger than what was written;
    // taking GlobalSize would add stray bytes to the file.
    const size_t size = static_cast<size_t>(stat.cbSize.QuadPart);
    if (data && size <= GlobalSize(memory)) {
      bytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    } else {
      hr = E_UNEXPECTED;
    }
    if (data) GlobalUnlock(memory);
  }
  // The stream was created to free its memory on release, so the bytes had to be copied out before
  // this. The handle belongs to the stream and must not be freed separately.
  stream.Reset();
  if (FAILED(hr)) {
    error = "cannot encode " + path + " (" + HresultText(hr) + ")";
    return false;
  }
  return WriteWholeFile(path, bytes, error);
}

}  // namespace

bool ReadImage(const std::string& path, Image& image, std::string& error) {
  const DWORD attributes = GetFileAttributesW(WideFromUtf8(path).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    error = path + " is a directory, not an image file";
    return false;
  }
  HANDLE file = CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = "cannot open " + path + " (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  // Only the first bytes decide between the two codecs; PNM files are read whole.
  uint8_t head[kHeadBytes];
  DWORD got = 0;
  // A failed read is treated as an empty head: no kind is recognised, and ReadWholeFile then tries
  // again and reports the error.
  if (!ReadFile(file, head, sizeof head, &got, nullptr)) got = 0;
  const bool pnm = LooksLikePnm(head, got);
  const HeadKind kind = KindOfHead(head, got);
  std::vector<uint8_t> bytes;
  // The order matters: a file whose header states an impossible size is refused before its
  // contents are loaded. The result is kept in a variable so that the handle is closed on success
  // and failure alike.
  const bool read = (pnm || CheckHeadSize(kind, head, got, path, error)) && ReadWholeFile(file, path, bytes, error);
  CloseHandle(file);
  if (!read) return false;
  int32_t sampleBits = 8;
  if (!pnm && !DecodeWithCodecs(path, bytes, kind.name, image, sampleBits, error)) return false;
  if (pnm && !DecodePnm(bytes.data(), bytes.size(), image, error, &sampleBits)) {
    error = path + ": " + error;
    return false;
  }
  if (sampleBits > 8) {
    std::fprintf(stderr, "relievo-host: note: %s has %d-bit samples; they are reduced to 8 bits\n", path.c_str(),
                 static_cast<int>(sampleBits));
  }
  return true;
}

bool WriteImage(const std::string& path, const Image& image, std::string& error) {
  // The extension alone decides the kind, so an unknown or missing one fails before anything is
  // encoded or written.
  const std::string ext = LowerExtension(path);
  if (ext == ".png") return EncodeWithCodecs(path, GUID_ContainerFormatPng, image, error);
  if (ext == ".bmp") return EncodeWithCodecs(path, GUID_ContainerFormatBmp, image, error);
  if (ext == ".tif" || ext == ".tiff") return EncodeWithCodecs(path, GUID_ContainerFormatTiff, image, error);
  PnmFlavour flavour;
  if (ext == ".pgm") {
    flavour = PnmFlavour::Pgm;
  } else if (ext == ".ppm") {
    flavour = PnmFlavour::Ppm;
  } else if (ext == ".pam") {
    flavour = PnmFlavour::Pam;
  } else if (ext == ".pnm") {
    flavour = PnmFlavour::ByPlanes;
  } else {
    error = "cannot tell the file kind of " + path + " (use .png, .bmp, .tif, .pgm, .ppm, .pam or .pnm)";
    return false;
  }
  std::vector<uint8_t> bytes;
  if (!EncodePnm(image, flavour, bytes, error)) {
    error = path + ": " + error;
    return false;
  }
  return WriteWholeFile(path, bytes, error);
}

bool ReadMask(const std::string& path, Image& mask, std::string& error) {
  Image file;
  if (!ReadImage(path, file, error)) return false;
  // A grey file is used as it is; the samples are not reduced to black and white.
  if (file.planes == 1) {
    mask = std::move(file);
    return true;
  }
  Image grey(file.width, file.height, 1);
  for (size_t i = 0, j = 0; j < grey.pixels.size(); i += static_cast<size_t>(file.planes), ++j) {
    // The imaging library's luminance: (B + 6 G + 3 R) / 10.
    grey.pixels[j] = static_cast<uint8_t>((file.pixels[i + 2] + 6 * file.pixels[i + 1] + 3 * file.pixels[i]) / 10);
  }
  mask = std::move(grey);
  return true;
}
