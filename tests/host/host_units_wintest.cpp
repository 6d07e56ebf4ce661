// The host's own parts, built into the test: the PNM codec, the dialog answerer and the preview
// the host offers.
#include "host/dialog_answer.cpp"
#include "host/host_preview.cpp"
#include "host/pnm_codec.cpp"
#include "host/text_convert.cpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "display/reduction.h"
#include "raster/palette.h"
#include "resources/dialogs_ids.h"
#include "tests/host/host_process.h"

// The tests below build their smear dialog from the k names, so they would pass even if the host's
// ids had drifted from the real dialog's. This stops the build in that case.
static_assert(kSmearSourceView == IDC_SMEAR_SOURCE_VIEW && kSmearResultView == IDC_SMEAR_RESULT_VIEW &&
                  kSmearRefreshButton == IDC_SMEAR_REFRESH,
              "the host answers the flow smear's own dialog");

namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// The exact byte count goes along with the data, so a test makes a truncated file simply by
// handing in a shorter vector.
bool Decode(const std::vector<uint8_t>& bytes, Image& image, std::string& error) {
  return DecodePnm(bytes.data(), bytes.size(), image, error);
}

TEST(PnmCodec, RoundTripsEveryPlaneCount) {
  for (int32_t planes : {1, 3, 4}) {
    const Image image = host_test::RandomImage(13, 7, planes, 42 + planes);
    // ByPlanes lets the plane count choose the format, while Pam asks for the one flavour that
    // must take one, three and four planes alike. The odd width of 13 would expose a codec that
    // pads its rows.
    for (PnmFlavour flavour : {PnmFlavour::ByPlanes, PnmFlavour::Pam}) {
      std::vector<uint8_t> bytes;
      std::string error;
      ASSERT_TRUE(EncodePnm(image, flavour, bytes, error)) << error;
      Image back;
      ASSERT_TRUE(Decode(bytes, back, error)) << error;
      EXPECT_EQ(back.width, 13);
      EXPECT_EQ(back.height, 7);
      EXPECT_EQ(back.planes, planes);
      EXPECT_EQ(back.pixels, image.pixels);
    }
  }
}

TEST(PnmCodec, ReadsCommentsSmallAndWideSamples) {
  Image image;
  std::string error;
  // Comments stand after the magic, before the size and before the maximum. With a maximum of 15,
  // the samples 15 and 5 are scaled up to the full 8-bit range.
  ASSERT_TRUE(Decode(Bytes("P5 # grey\n# more\n2 1\n# max\n15\n\x0F\x05"), image, error)) << error;
  ASSERT_EQ(image.pixels.size(), 2u);
  EXPECT_EQ(image.pixels[0], 255);
  EXPECT_EQ(image.pixels[1], 85);  // 5 / 15 of 255

  // The length is given because the samples hold zero bytes, at which a plain literal would end:
  // 13 header bytes and three samples of two bytes make 19. Samples are high byte first, so 0x8000
  // is 32768, and 32768 * 255 / 65535 is just over 127.5, which rounds to 128.
  ASSERT_TRUE(Decode(Bytes(std::string("P6\n1 1\n65535\n\xFF\xFF\x80\x00\x00\x00", 19)), image, error)) << error;
  EXPECT_EQ(image.planes, 3);
  EXPECT_EQ(image.pixels, (std::vector<uint8_t>{255, 128, 0}));

  ASSERT_TRUE(
      Decode(Bytes("P7\n# pam\nWIDTH 1\nHEIGHT 1\nDEPTH 4\nMAXVAL 255\nTUPLTYPE CMYK\nENDHDR\nabcd"), image, error))
      << error;
  EXPECT_EQ(image.planes, 4);
  EXPECT_EQ(image.pixels, Bytes("abcd"));
}

TEST(PnmCodec, RefusesDamagedFilesWithAMessage) {
  // The message is a fragment to look for in the error, so the rest of the wording may change
  // without breaking a case.
  struct Case {
    std::string bytes;
    const char* message;
  };
  // Several cases sit on an edge: 2 x 2 needs four samples and gets three, a maximum of 65535
  // needs two bytes a sample and gets one, and 32768 is one past the largest side. In 32767 x
  // 32767 both sides are allowed but the product is not, and that must be reported ahead of the
  // absent samples.
  const Case cases[] = {
      {"", "not a binary PGM"},
      {"P3\n1 1\n255\n0 0 0", "not a binary PGM"},
      {"P5\n", "damaged"},
      {"P5\n2 2\n255", "damaged"},
      {"P5\n2 x\n255\n....", "damaged"},
      {"P5\n99999999999 1\n255\n.", "damaged"},
      {"P5\n2 2\n255\nabc", "ends before"},
      {"P6\n1 1\n255\nab", "ends before"},
      {"P5\n1 1\n65535\na", "ends before"},
      {"P5\n0 1\n255\n", "outside 1..32767"},
      {"P5\n32768 1\n255\n", "outside 1..32767"},
      {"P5\n1 1\n0\na", "maximum sample value"},
      {"P5\n1 1\n65536\naa", "maximum sample value"},
      {"P5\n32767 32767\n255\n", "too large"},
      {"P7\nWIDTH 1\nHEIGHT 1\nDEPTH 2\nMAXVAL 255\nENDHDR\nab", "2 planes"},
      {"P7\nWIDTH 1\nHEIGHT 1\nDEPTH 1\nMAXVAL 255\n", "ENDHDR"},
      {"P7\nWIDTH 1\nHEIGHT 1\nMAXVAL 255\nENDHDR\na", "lacks"},
      {"P7\nWIDTH one\nHEIGHT 1\nDEPTH 1\nMAXVAL 255\nENDHDR\na", "not a number"},
      {"P7\nWIDTH 1\nHEIGHT 1\nDEPTH 1\nMAXVAL 255\nCOLOUR red\nENDHDR\na", "unknown line"},
  };
  for (const Case& c : cases) {
    // A fresh image and error for each case keep a message left by the case before from satisfying
    // this one.
    Image image;
    std::string error;
    EXPECT_FALSE(Decode(Bytes(c.bytes), image, error)) << c.bytes;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.bytes << " gave: " << error;
  }
}

TEST(PnmCodec, KnowsWhichFlavourHoldsWhichPlanes) {
  std::vector<uint8_t> bytes;
  std::string error;
  EXPECT_FALSE(EncodePnm(Image(2, 2, 3), PnmFlavour::Pgm, bytes, error));
  EXPECT_NE(error.find("PGM"), std::string::npos);
  EXPECT_FALSE(EncodePnm(Image(2, 2, 4), PnmFlavour::Ppm, bytes, error));
  EXPECT_FALSE(EncodePnm(Image(2, 2, 2), PnmFlavour::Pam, bytes, error));
  ASSERT_TRUE(EncodePnm(Image(2, 2, 4), PnmFlavour::ByPlanes, bytes, error));
  // The second byte of the magic: four planes fit neither PGM nor PPM, so ByPlanes must fall back
  // to PAM, whose files begin with P7.
  EXPECT_EQ(bytes[1], '7');
}

// A dialog template in memory: a caption and a few items of the system's classes.
class DialogTemplate {
 public:
  // Writes the header in the order DLGTEMPLATE lays down: style, extended style, item count,
  // position and size, then menu, class and caption. The count is fixed here, so items must equal
  // the number of AddItem calls that follow. The style leaves out DS_SETFONT, so no font data may
  // come after the caption.
  DialogTemplate(const wchar_t* title, WORD items) {
    PutDword(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER);
    PutDword(0);
    words_.push_back(items);
    for (WORD v : {10, 10, 200, 80}) words_.push_back(static_cast<WORD>(v));
    words_.push_back(0);  // no menu
    words_.push_back(0);  // the dialog class
    PutText(title);
  }
  // Appends one item. Windows expects each item to start on a DWORD boundary, so a zero word is
  // added first when the count of words is odd. Items are stacked 20 units apart: the first is at
  // y 10, the third at y 50.
  void AddItem(WORD classAtom, WORD id, const wchar_t* text, DWORD style) {
    while (words_.size() % 2) words_.push_back(0);
    PutDword(WS_CHILD | WS_VISIBLE | style);
    PutDword(0);
    const WORD y = static_cast<WORD>(10 + 20 * count_++);
    for (WORD v : {WORD{10}, y, WORD{120}, WORD{14}}) words_.push_back(v);
    words_.push_back(id);
    // 0xFFFF tells the system that the next word is the number of a predefined class and not the
    // start of a class name.
    words_.push_back(0xFFFF);
    words_.push_back(classAtom);
    PutText(text);
    words_.push_back(0);  // no creation data
  }
  // The pointer leads into the vector's own storage, so it holds only until the next AddItem or
  // the end of this object.
  const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

 private:
  // The low word goes first, which is how a DWORD lies in memory on Windows.
  void PutDword(DWORD v) {
    words_.push_back(LOWORD(v));
    words_.push_back(HIWORD(v));
  }
  void PutText(const wchar_t* text) {
    for (; *text; ++text) words_.push_back(*text);
    words_.push_back(0);
  }
  std::vector<WORD> words_;
  WORD count_ = 0;
};

// The system's numbers for its button and static classes, written after the 0xFFFF word of an
// item.
constexpr WORD kButtonAtom = 0x0080;
constexpr WORD kStaticAtom = 0x0082;

// A text with OK as its only button, which makes it a notice: the tests expect it to end with OK
// whichever button the answerer was told to press.
DialogTemplate ErrorBoxTemplate() {
  DialogTemplate t(L"Relief", 2);
  t.AddItem(kStaticAtom, 132, L"Please select an area first.", SS_LEFT);
  t.AddItem(kButtonAtom, IDOK, L"OK", BS_DEFPUSHBUTTON);
  return t;
}

// It offers both OK and Cancel, so here the answerer's chosen button decides the result.
DialogTemplate SettingsTemplate() {
  DialogTemplate t(L"Settings", 3);
  t.AddItem(kStaticAtom, 200, L"Width", SS_LEFT);
  t.AddItem(kButtonAtom, IDOK, L"OK", BS_DEFPUSHBUTTON);
  t.AddItem(kButtonAtom, IDCANCEL, L"Cancel", BS_PUSHBUTTON);
  return t;
}

// Ends the dialog with the id of the pressed button, so the value ShowDialog returns tells which
// button the answerer used.
INT_PTR CALLBACK PlainDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    EndDialog(dialog, LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

// Refuses both buttons, like a dialog that keeps complaining about its input.
INT_PTR CALLBACK StubbornDlgProc(HWND, UINT message, WPARAM, LPARAM) {
  // Claiming WM_COMMAND as handled without calling EndDialog keeps the dialog open, so it can only
  // be ended from outside this procedure.
  return message == WM_INITDIALOG || message == WM_COMMAND;
}

// Carries the inner dialog's result out of the dialog procedure. The test sets it to 0 first, so
// an IDOK left from earlier cannot pass for a new one.
INT_PTR g_nestedResult = 0;

// Opens an error box from inside its own message loop, as a settings dialog does on a bad value.
INT_PTR CALLBACK NestingDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // Posted, not sent, so that the inner dialog opens from the outer one's message loop, after
    // WM_INITDIALOG has returned.
    PostMessageW(dialog, WM_APP, 0, 0);
    return TRUE;
  }
  if (message == WM_APP) {
    // This local template stays alive through the call below, which returns only when the inner
    // dialog has ended.
    const DialogTemplate error = ErrorBoxTemplate();
    g_nestedResult = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), error.Get(), dialog, PlainDlgProc, 0);
    return TRUE;
  }
  return PlainDlgProc(dialog, message, wParam, lParam);
}

// Blocks until the dialog ends, so a DialogAnswerer must already be alive or the test would wait
// for a person. A temporary template is fine as the argument, since it lives until the call
// returns.
INT_PTR ShowDialog(const DialogTemplate& t, DLGPROC proc) {
  return DialogBoxIndirectParamW(GetModuleHandleW(nullptr), t.Get(), nullptr, proc, 0);
}

TEST(DialogAnswerer, PressesOkOnANoticeAndKeepsItsText) {
  std::vector<AnsweredDialog> log;
  // Told to press Cancel, yet OK is expected below: the chosen button does not apply to a notice.
  DialogAnswerer answerer(IDCANCEL, &log);
  EXPECT_EQ(ShowDialog(ErrorBoxTemplate(), PlainDlgProc), IDOK);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].text, "Please select an area first.");
  EXPECT_EQ(log[0].title, "Relief");
  EXPECT_EQ(log[0].button, IDOK);
}

TEST(DialogAnswerer, AnswersSettingsDialogsWithTheChosenButton) {
  for (int button : {IDOK, IDCANCEL}) {
    std::vector<AnsweredDialog> log;
    DialogAnswerer answerer(button, &log);
    EXPECT_EQ(ShowDialog(SettingsTemplate(), PlainDlgProc), button);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].title, "Settings");
    // The template does hold a text, "Width", but only a notice has its text kept in the log.
    EXPECT_TRUE(log[0].text.empty());
  }
}

TEST(DialogAnswerer, ClosesMessageBoxes) {
  std::vector<AnsweredDialog> log;
  DialogAnswerer answerer(IDCANCEL, &log);
  // A real message box rather than a template of this file, so the answerer must also find the
  // text in a dialog that the system itself lays out.
  EXPECT_EQ(MessageBoxW(nullptr, L"The INI file is missing.", L"Relievo", MB_OK | MB_TASKMODAL), IDOK);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].text, "The INI file is missing.");
}

TEST(DialogAnswerer, AnswersTheInnerDialogFirst) {
  std::vector<AnsweredDialog> log;
  DialogAnswerer answerer(IDCANCEL, &log);
  g_nestedResult = 0;
  EXPECT_EQ(ShowDialog(SettingsTemplate(), NestingDlgProc), IDCANCEL);
  EXPECT_EQ(g_nestedResult, IDOK);
  ASSERT_EQ(log.size(), 2u);
  // Entries stand in the order of the answers, so the error box comes first although it opened
  // second. Answering the outer dialog first would close it under the inner one.
  EXPECT_EQ(log[0].title, "Relief");
  EXPECT_EQ(log[1].title, "Settings");
}

TEST(DialogAnswerer, EndsADialogThatRefusesItsButtons) {
  std::vector<AnsweredDialog> log;
  DialogAnswerer answerer(IDOK, &log);
  // The answerer was told to press OK, so IDCANCEL shows that the dialog was ended by force and
  // not by its button. The single log entry shows that repeated attempts are not logged again.
  EXPECT_EQ(ShowDialog(SettingsTemplate(), StubbornDlgProc), IDCANCEL);
  EXPECT_EQ(log.size(), 1u);
}

TEST(DialogAnswerer, OnlyOneAnswersAtATime) {
  std::vector<AnsweredDialog> outer, inner;
  // The second answerer is made and destroyed while this one lives. It must neither take over nor,
  // on its way out, stop this one from answering the dialog below.
  DialogAnswerer first(IDOK, &outer);
  { DialogAnswerer second(IDCANCEL, &inner); }
  EXPECT_EQ(ShowDialog(SettingsTemplate(), PlainDlgProc), IDOK);
  EXPECT_EQ(outer.size(), 1u);
  EXPECT_TRUE(inner.empty());
}

// The ids of the WM_COMMAND messages in order of arrival. It is shared by all dialogs, so it must
// be cleared before each one.
std::vector<int> g_commands;

INT_PTR CALLBACK RecordingDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Recorded before it is passed on, so the command that ends the dialog is in the list too.
  if (message == WM_COMMAND) g_commands.push_back(LOWORD(wParam));
  return PlainDlgProc(dialog, message, wParam, lParam);
}

// The flow smear's dialog as far as the host sees it: two views and the refresh button.
DialogTemplate SmearTemplate() {
  DialogTemplate t(L"Flow smear", 5);
  t.AddItem(kStaticAtom, kSmearSourceView, L"", SS_LEFT);
  t.AddItem(kStaticAtom, kSmearResultView, L"", SS_LEFT);
  t.AddItem(kButtonAtom, kSmearRefreshButton, L"Refresh", BS_PUSHBUTTON);
  t.AddItem(kButtonAtom, IDOK, L"OK", BS_DEFPUSHBUTTON);
  t.AddItem(kButtonAtom, IDCANCEL, L"Cancel", BS_PUSHBUTTON);
  return t;
}

TEST(DialogAnswerer, HasTheSmearDialogRefreshItsPreviewBeforeTheAnswer) {
  struct Case {
    const char* what;
    DialogTemplate dialog;
    std::vector<int> commands;
  };
  // Only the smear dialog may get the extra command, and it must come before OK, since nothing can
  // be refreshed once the dialog has ended.
  const Case cases[] = {
      {"the flow smear", SmearTemplate(), {kSmearRefreshButton, IDOK}},
      {"another settings dialog", SettingsTemplate(), {IDOK}},
      {"a notice", ErrorBoxTemplate(), {IDOK}},
  };
  for (const Case& c : cases) {
    std::vector<AnsweredDialog> log;
    DialogAnswerer answerer(IDOK, &log, RefreshSmearPreviewOf);
    g_commands.clear();
    EXPECT_EQ(ShowDialog(c.dialog, RecordingDlgProc), IDOK) << c.what;
    EXPECT_EQ(g_commands, c.commands) << c.what;
  }
}

TEST(HostPreview, HandsInItsImageBottomRowFirstInTheModulesLayout) {
  for (int32_t planes : {1, 3}) {
    const Image image = host_test::RandomImage(13, 5, planes, 90 + planes);
    HostPreview preview(image, 32, ReduceDefault);
    ASSERT_TRUE(preview.usable()) << preview.why();
    const Pixmap* p = preview.pixmap();
    EXPECT_EQ(p->pixelType, planes == 3 ? PixelBgr24 : PixelGrey8);
    EXPECT_EQ(p->bitsPerPixel, 8 * planes);
    EXPECT_EQ(p->width, 13);
    EXPECT_EQ(p->height, 5);
    EXPECT_EQ(p->planes, 1);
    EXPECT_EQ(p->reserved1, 1u);
    // Rows are padded to a multiple of four bytes: 13 pixels of three bytes are 39, stored as 40,
    // and 13 grey bytes are stored as 16.
    EXPECT_EQ(p->rowBytes, planes == 3 ? 40 : 16);
    EXPECT_EQ(p->imageBytes, p->rowBytes * 5);
    EXPECT_EQ(p->palette, nullptr);
    for (int32_t y = 0; y < 5; ++y) {
      for (int32_t x = 0; x < 13; ++x) {
        // Row y of the image is stored as row 4 - y, so with three planes the top row starts at
        // byte 160. Within a pixel the planes run backwards, so stored byte 0 is matched with
        // plane 2: RGB in the image, BGR in the pixmap.
        const uint8_t* stored = p->pixels + p->rowBytes * (4 - y) + planes * x;
        for (int32_t k = 0; k < planes; ++k)
          ASSERT_EQ(stored[k], image.At(x, y)[planes - 1 - k]) << planes << " planes, " << x << "," << y;
      }
    }
    EXPECT_TRUE(preview.Untouched());
  }
  HostPreview rgba(Image(4, 4, 4), 32, ReduceDefault);
  EXPECT_FALSE(rgba.usable());
  EXPECT_NE(rgba.why().find("one or three planes, not 4"), std::string::npos) << rgba.why();
}

TEST(HostPreview, DescribesEachDisplayWithItsPaletteAndTables) {
  // The kind of table expected behind the reduction mode's untyped pointer; it decides how the
  // switch below reads that pointer.
  enum class Block { None, Matrix, Cube, CubeLevels, Components };
  struct Case {
    int32_t bits, mode;
    int16_t paletteKind;
    Block block;
    bool reduces;  // for a BGR image
  };
  // A table being present does not mean that a reduction takes place: 1 bit in the default mode
  // and 16 bits in halftone mode both carry one, yet no callback is expected for them.
  const Case cases[] = {
      {1, ReduceDiffuse, PaletteMono, Block::Matrix, true},
      {1, ReduceHalftone, PaletteMono, Block::Matrix, true},
      {1, ReduceDefault, PaletteMono, Block::Matrix, false},
      {4, ReduceDefault, PaletteFixed16, Block::None, true},
      {8, ReduceDefault, PaletteFixed236, Block::Cube, true},
      {8, ReduceOrdered, PaletteFixed236, Block::CubeLevels, true},
      {16, ReduceOrdered, 0, Block::Components, true},
      {16, ReduceHalftone, 0, Block::Components, false},
      {24, ReduceDiffuse, 0, Block::None, false},
      {32, ReduceImagePalette, 0, Block::None, false},
  };
  const CubeLookup cube = tables::FixedCube();
  for (const Case& c : cases) {
    const std::string label = std::to_string(c.bits) + " bits, mode " + std::to_string(c.mode);
    HostPreview preview(host_test::RandomImage(6, 6, 3, 5), c.bits, c.mode);
    const RenderParams* r = preview.renderParams();
    EXPECT_EQ(r->displayBits, c.bits) << label;
    EXPECT_EQ(GetReductionModeKind(r->reductionMode), c.mode) << label;
    EXPECT_EQ(r->colorSettings, nullptr) << label;
    EXPECT_EQ(std::memcmp(r->background, kPreviewBackground, 3), 0) << label;
    const Palette* palette = r->displayPalette;
    ASSERT_EQ(palette != nullptr, c.paletteKind != 0) << label;
    EXPECT_EQ(r->paletteHandle != nullptr, palette != nullptr) << label;
    if (palette) {
      // The module's own palette of the same kind serves as the reference for count and entries.
      // It belongs to this test and is released below.
      Palette* module = NewPalette(c.paletteKind, 0);
      ASSERT_NE(module, nullptr);
      EXPECT_EQ(palette->kind, c.paletteKind) << label;
      EXPECT_EQ(palette->count, module->count) << label;
      EXPECT_EQ(std::memcmp(PaletteEntries(palette), PaletteEntries(module), 3 * module->count), 0) << label;
      // With no buffer given, GetPaletteEntries returns the number of entries in the GDI palette,
      // which must agree with the module's count.
      EXPECT_EQ(GetPaletteEntries(static_cast<HPALETTE>(r->paletteHandle), 0, 0, nullptr), UINT(module->count));
      DisposePalette(module);
    }
    const void* tables = r->reductionMode->tables;
    switch (c.block) {
      case Block::None: EXPECT_EQ(tables, nullptr) << label; break;
      case Block::Matrix: {
        ASSERT_NE(tables, nullptr) << label;
        // For one bit the tables pointer leads to a pointer to the matrix, one step further than
        // for the cube and ordered tables, which it points to directly.
        const DitherMatrix* m = *static_cast<DitherMatrix* const*>(tables);
        EXPECT_EQ(m->size, 8);
        EXPECT_EQ(m->levels, 64);
        break;
      }
      case Block::Cube:
        ASSERT_NE(tables, nullptr) << label;
        EXPECT_EQ(std::memcmp(tables, &cube, sizeof cube), 0) << label;
        break;
      case Block::CubeLevels:
      case Block::Components: {
        ASSERT_NE(tables, nullptr) << label;
        const std::vector<uint8_t> want = tables::OrderedTable(c.block == Block::CubeLevels);
        EXPECT_EQ(std::memcmp(tables, want.data(), want.size()), 0) << label;
        break;
      }
    }
    // The module's drawing code, handed these, reduces the preview where the display needs it.
    bool clear = false;
    // A null callback means that BGR pixels are drawn without reduction, as for 24 and 32 bits.
    EXPECT_EQ(ChooseReductionCallback(r, PixelBgr24, nullptr, &clear) != nullptr, c.reduces) << label;
  }
}

TEST(HostPreview, NoticesAnyWriteIntoWhatItHandsIn) {
  // Each entry makes one small change. Flipping a bit alters the byte whatever the random image
  // put there, and the writes just before and just after the pixels require Untouched to watch
  // beyond both ends of the image.
  const std::pair<const char*, std::function<void(HostPreview&)>> writes[] = {
      {"a pixel", [](HostPreview& p) { p.pixmap()->pixels[7] ^= 1; }},
      {"the byte before the pixels", [](HostPreview& p) { p.pixmap()->pixels[-1] ^= 1; }},
      {"the byte after the pixels", [](HostPreview& p) { p.pixmap()->pixels[p.pixmap()->imageBytes] ^= 1; }},
      {"the pixmap's row bytes", [](HostPreview& p) { p.pixmap()->rowBytes += 4; }},
      {"the pixmap's mask plane", [](HostPreview& p) { p.pixmap()->maskPlane = reinterpret_cast<MaskPlane*>(16); }},
      {"a palette entry", [](HostPreview& p) { PaletteEntries(p.renderParams()->displayPalette)[30] ^= 1; }},
      {"the palette's map", [](HostPreview& p) { p.renderParams()->displayPalette->mapFlag = 1; }},
      {"the display depth", [](HostPreview& p) { p.renderParams()->displayBits = 4; }},
      {"the reduction mode", [](HostPreview& p) { p.renderParams()->reductionMode->mode = ReduceOrdered; }},
      {"the cube table",
       [](HostPreview& p) { static_cast<uint8_t*>(p.renderParams()->reductionMode->tables)[3] ^= 1; }},
  };
  const Image image = host_test::RandomImage(9, 4, 3, 1);
  for (const auto& [what, write] : writes) {
    // A new preview for each write, so no change can hide behind an earlier one. The depth is 8
    // bits because the writes above reach through the palette and the table, which are null at 24
    // bits, for example.
    HostPreview preview(image, 8, ReduceDiffuse);
    // Checked before the write as well, or a preview that never counts as untouched would pass.
    ASSERT_TRUE(preview.Untouched()) << what;
    write(preview);
    EXPECT_FALSE(preview.Untouched()) << what;
  }
}

TEST(PreviewRefreshLog, CountsTheRefreshesThatReachedTheirLastRow) {
  struct Case {
    const char* what;
    std::vector<std::pair<int32_t, int32_t>> calls;
    int32_t started, completed;
  };
  // Each pair is done and total: -1 opens a refresh, -3 closes it, and the pairs between are its
  // bands. A refresh is complete once done reaches total, so 20 of 20 counts, while closing after
  // 10 of 20 leaves it started only.
  const Case cases[] = {
      {"a whole refresh", {{-1, 1}, {10, 20}, {20, 20}, {-3, 1}}, 1, 1},
      {"one band", {{-1, 1}, {7, 7}, {-3, 1}}, 1, 1},
      {"a stop in the bands", {{-1, 1}, {10, 20}, {-3, 1}}, 1, 0},
      {"a source that could not be made", {{-1, 1}, {-3, 1}}, 1, 0},
      {"two refreshes", {{-1, 1}, {5, 5}, {-3, 1}, {-1, 1}, {3, 5}, {5, 5}, {-3, 1}}, 2, 2},
  };
  for (const Case& c : cases) {
    PreviewRefreshLog log;
    // Take returns true for a call that belongs to a refresh, the opening and closing ones
    // included.
    for (const auto& [done, total] : c.calls) EXPECT_TRUE(log.Take(done, total)) << c.what;
    EXPECT_EQ(log.started(), c.started) << c.what;
    EXPECT_EQ(log.completed(), c.completed) << c.what;
    // Outside a refresh, the values are the run's own progress.
    EXPECT_FALSE(log.Take(3, 10)) << c.what;
  }
}

}  // namespace
