// The exchange format between a host and the module: the host filter record, the
// module's parameters block kept by the host, and the host extension block.
// Offsets are binding (hosts are built against them); every one is checked below.
// This header is self-contained so that a host can include it alone.
#pragma once

#include <cstddef>
#include <cstdint>

// Pins down the memory layout that two separately built programs read and write in common, so that
// a moved member stops the build instead of shifting data at run time. A call carries a selector
// and a HostFilterRecord; the record's paramsHandle points to a master block, and that block's
// data pointer leads to the module's settings. Pixels travel beside them through the data pointers
// and strides, which ShadeChunk walks row by row. The extension block is a second channel, whose
// query replies have counterparts among the settings.
static_assert(sizeof(void*) == 4, "the exchange layouts hold 4-byte pointers: build with -m32 or for i686");

// Host callbacks are caller-cleaned (cdecl) on both sides; the extension callback too.
#if defined(_WIN32)
#define RELIEVO_HOSTCALL __cdecl
// With stdcall the callee pops the arguments, with cdecl the caller does. On 32-bit x86 a mismatch
// leaves the stack pointer wrong after the call, so both sides must agree on each function type.
#define RELIEVO_ENTRY __stdcall
#else
#define RELIEVO_HOSTCALL
#define RELIEVO_ENTRY
#endif

// Only pointers to these two types are stored, so forward declarations are enough and a host can
// include the header alone.
struct Pixmap;
struct RenderParams;

// Rectangle of the host record: top, left, bottom, right; bottom and right exclusive.
struct HostRect {
  // The order is top first and the members are 16-bit, unlike the Windows RECT with its left-first
  // 32-bit members; convert member by member, never by a cast.
  int16_t top;
  int16_t left;
  int16_t bottom;
  int16_t right;
};
// 16-bit members need only 2-byte alignment, which lets a rectangle sit at offset 22 of the record
// without padding.
static_assert(sizeof(HostRect) == 8);

// Inverted rectangles count as empty too: left 10 with right 10 or right 4 both fail the first
// test.
inline bool HostRectIsEmpty(const HostRect& r) { return !(r.left < r.right && r.top < r.bottom); }
// The difference needs 32 bits: left -32768 and right 32767 give 65535, more than int16_t holds.
// An inverted rectangle gives a negative width.
inline int32_t HostRectWidth(const HostRect& r) { return static_cast<int32_t>(r.right) - r.left; }
inline int32_t HostRectHeight(const HostRect& r) { return static_cast<int32_t>(r.bottom) - r.top; }

// The answer is a single byte. Declared with a wider result, the caller would also read register
// bits that the callee need not set.
typedef unsigned char(RELIEVO_HOSTCALL* HostStopCheck)(void);
typedef void(RELIEVO_HOSTCALL* HostProgressReport)(int32_t done, int32_t total);
typedef void(RELIEVO_HOSTCALL* HostExtensionCallback)(int32_t selector, void* block);

// The parameters handle: a master block whose first word points to the data block.
struct ParamsMaster {
  // The extra step lets the data block be replaced while the handle's own address, kept in the
  // record, stays the same.
  void* data;
  uint32_t convention;  // kParamsHandleConvention
};
static_assert(sizeof(ParamsMaster) == 8);
constexpr uint32_t kParamsHandleConvention = 0x52504831u;  // "1HPR"

struct HostFilterRecord {
  uint32_t hostReserved0;                   // 0
  HostStopCheck stopCheck;                  // 4
  HostProgressReport progressReport;        // 8
  ParamsMaster* paramsHandle;               // 12
  int16_t imageHeight;                      // 16
  int16_t imageWidth;                       // 18
  // Also the byte step from pixel to pixel in the interleaved rows. The relief has kernels for 1
  // to 4 planes; ShadeChunk copies pixels with more and touches none at 0 or below.
  int16_t planeCount;                       // 20
  HostRect filterRect;                      // 22
  // Reserved arrays hold the later members in place: 30 + 22 = 52. A new member has to be cut out
  // of such an array, with the remainder shortened by the same number of bytes.
  uint8_t hostReserved30[22];               // 30
  HostRect inputRect;                       // 52
  int16_t inputFirstPlane;                  // 60
  int16_t inputLastPlane;                   // 62
  HostRect outputRect;                      // 64
  int16_t outputFirstPlane;                 // 72
  int16_t outputLastPlane;                  // 74
  // Points at the chunk's top row, not at row 0 of the height field. With a chunk top of -2,
  // ShadeChunk starts at field row 0 and therefore skips two strides here.
  uint8_t* inputData;                       // 76
  // Bytes from one row to the next, signed, and not necessarily planeCount times the width; step
  // rows by this value only.
  int32_t inputStride;                      // 80
  uint8_t* outputData;                      // 84
  int32_t outputStride;                     // 88
  uint8_t hostReserved92;                   // 92
  uint8_t hasSelection;                     // 93
  uint8_t autoSelection;                    // 94
  uint8_t hostReserved95;                   // 95
  HostRect maskRect;                        // 96
  uint8_t* maskData;                        // 104
  int32_t maskStride;                       // 108
  uint8_t hostColorA[4];                    // 112
  uint8_t hostColorB[4];                    // 116
  uint32_t extensionSignature;              // 120
  HostExtensionCallback extensionCallback;  // 124
  // The relief treats 4 and 9 apart (kImageModeCmyk, kImageModeLab); other values take the plain
  // path.
  int16_t imageMode;                        // 128
  uint8_t hostReserved130[58];              // 130
  void** platform;                          // 188: first word is the parent window
  uint8_t hostReserved192[64];              // 192
};

// The size check alone would miss two members of equal size that changed places; the offset checks
// catch that and name the member.
static_assert(offsetof(HostFilterRecord, stopCheck) == 4);
static_assert(offsetof(HostFilterRecord, progressReport) == 8);
static_assert(offsetof(HostFilterRecord, paramsHandle) == 12);
static_assert(offsetof(HostFilterRecord, imageHeight) == 16);
static_assert(offsetof(HostFilterRecord, imageWidth) == 18);
static_assert(offsetof(HostFilterRecord, planeCount) == 20);
static_assert(offsetof(HostFilterRecord, filterRect) == 22);
static_assert(offsetof(HostFilterRecord, inputRect) == 52);
static_assert(offsetof(HostFilterRecord, inputFirstPlane) == 60);
static_assert(offsetof(HostFilterRecord, inputLastPlane) == 62);
static_assert(offsetof(HostFilterRecord, outputRect) == 64);
static_assert(offsetof(HostFilterRecord, outputFirstPlane) == 72);
static_assert(offsetof(HostFilterRecord, outputLastPlane) == 74);
static_assert(offsetof(HostFilterRecord, inputData) == 76);
static_assert(offsetof(HostFilterRecord, inputStride) == 80);
static_assert(offsetof(HostFilterRecord, outputData) == 84);
static_assert(offsetof(HostFilterRecord, outputStride) == 88);
static_assert(offsetof(HostFilterRecord, hasSelection) == 93);
static_assert(offsetof(HostFilterRecord, autoSelection) == 94);
static_assert(offsetof(HostFilterRecord, maskRect) == 96);
static_assert(offsetof(HostFilterRecord, maskData) == 104);
static_assert(offsetof(HostFilterRecord, maskStride) == 108);
static_assert(offsetof(HostFilterRecord, hostColorA) == 112);
static_assert(offsetof(HostFilterRecord, hostColorB) == 116);
static_assert(offsetof(HostFilterRecord, extensionSignature) == 120);
static_assert(offsetof(HostFilterRecord, extensionCallback) == 124);
static_assert(offsetof(HostFilterRecord, imageMode) == 128);
static_assert(offsetof(HostFilterRecord, platform) == 188);
static_assert(sizeof(HostFilterRecord) == 256);

// The numbers are stored in the settings block, so renumbering would change what an existing block
// means.
enum FilterKind : int32_t { FilterKindRelief = 0, FilterKindRefraction = 1, FilterKindFlowSmear = 2 };

// The module's own settings, 92 bytes, created zero-filled in the parameters handle.
struct FilterParams {
  int32_t autoPreview;         // 0
  int32_t previewMode;         // 4
  int32_t stampA;              // 8: 0xF00F
  int32_t unused12;            // 12
  int32_t stampB;              // 16: 0x1000
  int16_t hostCommandCount;    // 20
  // Fills the gap that alignment would otherwise leave: 20 + 2 + 2 = 24, a multiple of 4 for the
  // pointer that follows.
  int16_t unused22;            // 22
  void* hostMenu;              // 24
  uint16_t hostFirstCommand;   // 28
  int16_t smearScale;          // 30
  int16_t smearLength;         // 32
  int16_t smearAngle;          // 34
  int16_t grainAmount;         // 36
  int16_t highlightStrength;   // 38
  // The exponent is 2 + 0.6 per step and only its integer part counts, so neighbouring settings
  // can look alike: 0 and 1 both act as 2, while 2 gives 3.2 and acts as 3.
  int16_t highlightSharpness;  // 40
  // LightVector takes the elevation first, the reverse of the order here. Both are int16_t, so a
  // swap would compile silently.
  int16_t lightAzimuth;        // 42
  int16_t lightElevation;      // 44
  int16_t softness;            // 46
  int16_t reliefWidth;         // 48
  int16_t reliefDepth;         // 50
  // Becomes a 16.16 ratio: 0 gives 65500, just under 1.0 (65536), and 100 gives 1310, about 0.02.
  int16_t refraction;          // 52
  int16_t profileShape;        // 54
  // Worked example: 50 gives g = 0.5 and k = -(1.5^2 - 1) / 2 = -0.625; 0 gives k = 0.
  int16_t absorption;          // 56
  int16_t tintSource;          // 58
  int32_t oneSided;            // 60
  int32_t callCount;           // 64
  int32_t presetIndex;         // 68
  int32_t filterKind;          // 72: FilterKind
  // A raw address, meaningful only in the process that stored it, as are the other pointers in
  // this block.
  Pixmap* previewPixmap;       // 76
  int32_t reserved80;          // 80
  RenderParams* renderParams;  // 84
  uint32_t bitmapCache;        // 88: the settings dialog's BitmapCache (controls/drawing_kit.h)
};

static_assert(offsetof(FilterParams, autoPreview) == 0);
static_assert(offsetof(FilterParams, previewMode) == 4);
static_assert(offsetof(FilterParams, stampA) == 8);
static_assert(offsetof(FilterParams, stampB) == 16);
static_assert(offsetof(FilterParams, hostCommandCount) == 20);
static_assert(offsetof(FilterParams, hostMenu) == 24);
static_assert(offsetof(FilterParams, hostFirstCommand) == 28);
static_assert(offsetof(FilterParams, smearScale) == 30);
static_assert(offsetof(FilterParams, smearLength) == 32);
static_assert(offsetof(FilterParams, smearAngle) == 34);
static_assert(offsetof(FilterParams, grainAmount) == 36);
static_assert(offsetof(FilterParams, highlightStrength) == 38);
static_assert(offsetof(FilterParams, highlightSharpness) == 40);
static_assert(offsetof(FilterParams, lightAzimuth) == 42);
static_assert(offsetof(FilterParams, lightElevation) == 44);
static_assert(offsetof(FilterParams, softness) == 46);
static_assert(offsetof(FilterParams, reliefWidth) == 48);
static_assert(offsetof(FilterParams, reliefDepth) == 50);
static_assert(offsetof(FilterParams, refraction) == 52);
static_assert(offsetof(FilterParams, profileShape) == 54);
static_assert(offsetof(FilterParams, absorption) == 56);
static_assert(offsetof(FilterParams, tintSource) == 58);
static_assert(offsetof(FilterParams, oneSided) == 60);
static_assert(offsetof(FilterParams, callCount) == 64);
static_assert(offsetof(FilterParams, presetIndex) == 68);
static_assert(offsetof(FilterParams, filterKind) == 72);
static_assert(offsetof(FilterParams, previewPixmap) == 76);
static_assert(offsetof(FilterParams, reserved80) == 80);
static_assert(offsetof(FilterParams, renderParams) == 84);
static_assert(offsetof(FilterParams, bitmapCache) == 88);
static_assert(sizeof(FilterParams) == 92);

// As int32_t this is 61455, a positive number; narrowed to int16_t it would turn negative and no
// longer compare equal.
constexpr int32_t kFilterParamsStampA = 0xF00F;
constexpr int32_t kFilterParamsStampB = 0x1000;

// A host that writes this into extensionSignature offers the extension callback.
constexpr uint32_t kHostSignature = 0x484C5652u;  // "RVLH"

enum HostExtensionSelector : int32_t { HostExtensionQuery = 1, HostExtensionCommand = 3 };

// Block exchanged with the host's extension callback, cleared before every call.
struct HostExtensionBlock {
  uint32_t signature;          // 0
  int32_t one;                 // 4: always 1
  HostFilterRecord* record;    // 8
  // Because the block is cleared before the call, a reply the host leaves unwritten reads as null
  // or 0.
  Pixmap* previewPixmap;       // 12: reply to query
  RenderParams* renderParams;  // 16: reply to query
  uint8_t zero20[88];          // 20
  int32_t command;             // 108: request of the command selector
  void* hostMenu;              // 112: reply to query
  // The replies have the same types as their namesakes in FilterParams but other offsets (116
  // here, 20 there), so they must be copied one by one.
  int16_t hostCommandCount;    // 116: reply to query
  uint16_t hostFirstCommand;   // 118: reply to query
};
static_assert(offsetof(HostExtensionBlock, record) == 8);
static_assert(offsetof(HostExtensionBlock, previewPixmap) == 12);
static_assert(offsetof(HostExtensionBlock, renderParams) == 16);
static_assert(offsetof(HostExtensionBlock, command) == 108);
static_assert(offsetof(HostExtensionBlock, hostMenu) == 112);
static_assert(offsetof(HostExtensionBlock, hostCommandCount) == 116);
static_assert(offsetof(HostExtensionBlock, hostFirstCommand) == 118);
static_assert(sizeof(HostExtensionBlock) == 120);

enum FilterSelector : int16_t {
  SelectorAbout = 0,
  SelectorParameters = 1,
  SelectorPrepare = 2,
  SelectorStart = 3,
  SelectorContinue = 4,
  SelectorFinish = 5
};

// Signed, since the codes lie on both sides of 0. The field allocators report failure as -1, which
// is not among these values.
enum FilterResult : int16_t { ResultOk = 0, ResultCancelled = 1, ResultStopped = 5, ResultNoMemory = -108 };

// The three exported entry points (stdcall, undecorated names).
typedef void(RELIEVO_ENTRY* FilterEntryPoint)(int16_t selector, HostFilterRecord* record, void* data, int16_t* result);
