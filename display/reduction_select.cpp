// The choice of a reduction member from the display depth, the display palette, the rows'
// pixel type and the reduction mode, and the checks of the host's tables behind it.
#include <algorithm>

#include "display/display_renderer.h"
#include "display/reduction.h"
#include "raster/palette.h"
#include "raster/pixmap.h"

bool DisplayPaletteUsable(const Palette* palette) { return palette && palette->count >= 1 && palette->count <= 256; }

bool CubeLookupFits(const void* tables, const Palette* displayPalette) {
  if (!tables || !DisplayPaletteUsable(displayPalette)) return false;
  const CubeLookup* cube = static_cast<const CubeLookup*>(tables);
  // The three maxima together are the largest sum a colour can give, so this one test bounds every
  // index formed from the block. FixedCube peaks at 180 + 30 + 5 = 215, which fits 236 entries; a
  // palette of 200 would be refused.
  const int32_t most = *std::max_element(cube->red, cube->red + 256) +
                       *std::max_element(cube->green, cube->green + 256) +
                       *std::max_element(cube->blue, cube->blue + 256);
  const int32_t grey = *std::max_element(cube->grey, cube->grey + 256);
  return most < displayPalette->count && grey < displayPalette->count;
}

// The largest matrix side taken from a host: 256 x 256 thresholds.
constexpr int32_t kMaxMatrixSide = 256;

bool DitherMatrixUsable(const void* tables) {
  if (!tables) return false;
  // The block's first word points to the matrix record, so tables is read as a pointer to a
  // pointer.
  const DitherMatrix* matrix = *static_cast<DitherMatrix* const*>(tables);
  if (!matrix || !matrix->entries || matrix->levels == 0) return false;
  const int32_t n = matrix->size;
  // A power of two has a single bit set, so n & (n - 1) is 0: 8 & 7 gives 0, but 12 & 11 gives 8.
  // MatrixToMono relies on this to wrap positions with the mask n - 1, and the upper bound holds
  // its thresholds to 65536.
  return n >= 1 && n <= kMaxMatrixSide && (n & (n - 1)) == 0;
}

namespace {

enum class Source { Bgr, Grey, Indexed };

// One method's members by pixel type; a null entry means the method has none for that type.
struct Members {
  ReductionCallback bgr, grey, indexed;
  ReductionCallback For(Source s) const { return s == Source::Bgr ? bgr : s == Source::Grey ? grey : indexed; }
};

constexpr Members kDiffuseMono = {DiffuseBgrToMono, DiffuseGreyToMono, DiffuseIndexedToMono};
constexpr Members kMatrixMono = {MatrixBgrToMono, MatrixGreyToMono, MatrixIndexedToMono};
constexpr Members kDiffuse4 = {DiffuseBgrTo4, DiffuseGreyTo4, DiffuseIndexedTo4};
constexpr Members kHalftone4 = {HalftoneBgrTo4, HalftoneGreyTo4, HalftoneIndexedTo4};
constexpr Members kNearest4 = {NearestBgrTo4, NearestGreyTo4, NearestIndexedTo4};
constexpr Members kDiffuseCube = {DiffuseBgrToCube, DiffuseGreyToCube, DiffuseIndexedToCube};
constexpr Members kOrderCube = {OrderBgrToCube, OrderGreyToCube, OrderIndexedToCube};
constexpr Members kHalftone8 = {HalftoneBgrTo8, HalftoneGreyTo8, HalftoneIndexedTo8};
constexpr Members kNearestCube = {NearestBgrToCube, NearestGreyToCube, NearestIndexedToCube};
constexpr Members kDiffusePalette = {DiffuseBgrToPalette, DiffuseGreyToPalette, DiffuseIndexedToPalette};
// Indexed rows have no high-colour member; the null comes out of Diffusion or Plain as an empty
// choice.
constexpr Members kDiffuseHigh = {DiffuseBgrToHighColor, DiffuseGreyToHighColor, nullptr};
constexpr Members kOrderHigh = {OrderBgrToHighColor, OrderGreyToHighColor, nullptr};

// Modes the selection knows; every other value acts as the default.
int32_t SelectionMode(const ReductionMode* mode) {
  // ReduceImagePalette also turns into the default here, so the choosers below meet four values
  // only.
  const int32_t m = GetReductionModeKind(mode);
  return m == ReduceDiffuse || m == ReduceOrdered || m == ReduceHalftone ? m : ReduceDefault;
}

struct Choice {
  ReductionCallback callback = nullptr;
  bool clear = false;
};

// The clear flag follows the callback, so a missing member never asks for a cleared error row.
Choice Diffusion(ReductionCallback callback) { return {callback, callback != nullptr}; }
Choice Plain(ReductionCallback callback) { return {callback, false}; }

Choice ChooseMono(Source source, int32_t mode, const void* tables) {
  if (mode == ReduceDiffuse) return Diffusion(kDiffuseMono.For(source));
  // Both modes share the matrix members. An unusable matrix gives the empty choice rather than a
  // member that would return 0 on every call.
  if ((mode == ReduceOrdered || mode == ReduceHalftone) && DitherMatrixUsable(tables)) {
    return Plain(kMatrixMono.For(source));
  }
  return {};
}

// Family B reads sixteen display colours; a display palette without them gets the nearest
// colour instead.
Choice ChooseSixteen(Source source, int32_t mode, const Palette* display) {
  if (mode == ReduceDiffuse && display && display->count >= 16) return Diffusion(kDiffuse4.For(source));
  // The halftone and nearest members compute their codes from the source colour alone, so they
  // need no palette check.
  if (mode == ReduceOrdered || mode == ReduceHalftone) return Plain(kHalftone4.For(source));
  return Plain(kNearest4.For(source));
}

Choice ChooseCube(Source source, int32_t mode, const void* tables, const Palette* display) {
  // The table block holds what the mode reads: the cube lookup or the ordered table.
  switch (mode) {
    case ReduceDiffuse: return CubeLookupFits(tables, display) ? Diffusion(kDiffuseCube.For(source)) : Choice{};
    // OrderGreyToCube works from built-in tables, so grey rows need no block; the other two read
    // the host's ordered table.
    case ReduceOrdered: return source == Source::Grey || tables ? Plain(kOrderCube.For(source)) : Choice{};
    case ReduceHalftone: return Plain(kHalftone8.For(source));
    default:
      // NearestIndexedToCube works out its own indices from the source palette, so only BGR and
      // grey rows depend on the cube lookup.
      return source == Source::Indexed || CubeLookupFits(tables, display) ? Plain(kNearestCube.For(source)) : Choice{};
  }
}

Choice ChooseOtherPalette(Source source, int32_t mode, const Palette* display) {
  // The halftone members write codes 0 to 15 without reading the display palette, so this comes
  // before the palette check.
  if (mode == ReduceHalftone) return Plain(kHalftone8.For(source));
  if (!DisplayPaletteUsable(display)) return {};
  // BGR rows are diffused in the default mode too, whereas grey and indexed rows then get no
  // callback.
  if (mode == ReduceDiffuse || mode == ReduceOrdered || source == Source::Bgr) {
    return Diffusion(kDiffusePalette.For(source));
  }
  return {};
}

Choice ChooseHighColor(Source source, int32_t mode, const void* tables) {
  if (mode == ReduceDiffuse) return Diffusion(kDiffuseHigh.For(source));
  // The ordered members index the block directly, so a null one must not reach them.
  if (mode == ReduceOrdered && tables) return Plain(kOrderHigh.For(source));
  return {};
}

}  // namespace

ReductionCallback ChooseReductionCallback(const RenderParams* params, uint32_t sourceType, const Palette* sourcePalette,
                                          bool* clearErrorRow) {
  *clearErrorRow = false;
  if (!params) return nullptr;
  Source source;
  if (sourceType == PixelBgr24) {
    source = Source::Bgr;
  } else if (sourceType == PixelGrey8) {
    source = Source::Grey;
  } else if (sourceType == PixelIndexed) {
    source = Source::Indexed;
  } else {
    return nullptr;
  }
  const int32_t bits = params->displayBits;
  // On 4 and 8-bit displays a grey source with a palette is read through it.
  if (source == Source::Grey && sourcePalette && (bits == 4 || bits == 8)) source = Source::Indexed;
  const int32_t mode = SelectionMode(params->reductionMode);
  const void* tables = params->reductionMode ? params->reductionMode->tables : nullptr;
  const Palette* display = params->displayPalette;
  Choice choice;
  // Depths not listed, such as 24 and 32, and an 8-bit display without a palette keep the empty
  // choice: no callback and no clearing.
  if (bits == 1) {
    choice = ChooseMono(source, mode, tables);
  } else if (bits == 4) {
    choice = ChooseSixteen(source, mode, display);
  } else if (bits == 8 && display) {
    // The cube members produce indices of the fixed 236-colour layout, so they are used only when
    // the palette is of that kind.
    choice = GetPaletteKind(display) == PaletteFixed236 ? ChooseCube(source, mode, tables, display)
                                                        : ChooseOtherPalette(source, mode, display);
  } else if (bits == 15 || bits == 16) {
    choice = ChooseHighColor(source, mode, tables);
  }
  *clearErrorRow = choice.clear;
  return choice.callback;
}

void SelectReductionCallback(DisplayRenderer* renderer, uint32_t sourceType, const Palette* sourcePalette) {
  renderer->reductionCallback = nullptr;
  bool clear = false;
  renderer->reductionCallback = ChooseReductionCallback(renderer->renderParams, sourceType, sourcePalette, &clear);
  // The flag is only raised here; a choice that needs no clearing leaves its present value.
  if (clear) renderer->clearErrorRow = 1;
}
