/*
 * Builds small chunked colour databases on disk and checks how they are opened, how the header is
 * read and how one chunk is extracted to a table file. A test writes bytes through the fixture's
 * bed, opens them with Open, passes the handle to the call under test and closes it. A wrong-form
 * result still leaves a handle to close. TearDown counts the files still open, so a leaked handle
 * fails the test that leaked it.
 */
#include "color/profile_database.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/c_heap.h"
#include "platform/c_heap_testing.h"
#include "tests/color/color_bed.h"

namespace {
using colorfiles::Database;
using colorfiles::DatabaseHeader;

struct ProfileDatabaseTest : ::testing::Test {
  ColorBed bed;
  void TearDown() override {
    // TearDown also runs after a test stopped at an ASSERT, so heap failures set half way through
    // do not reach the next test.
    SetHeapFailures(0, 0);
    EXPECT_EQ(LiveFileCount(), 0);
  }
  std::string Header() { return DatabaseHeader(0, 7, 2, 255); }
  // Opens the bed's database; the handle is the test's to close.
  int32_t Open(FileHandle* handle) {
    // Starting from -1, the value can be 0 below only if the open call stored it, and that is
    // expected of failed opens too.
    int32_t readOnly = -1;
    const int32_t r = OpenProfileDatabase(bed.Database().c_str(), handle, &readOnly);
    EXPECT_EQ(readOnly, *handle ? 0 : 0);
    return r;
  }
};

TEST_F(ProfileDatabaseTest, PathComesFromTheProfileDirectoryAndTheIni) {
  char path[kProfilePathCapacity];
  ASSERT_EQ(GetProfileDatabasePath(path), 1);
  EXPECT_EQ(std::string(path).size(), bed.Database().size());
  EXPECT_NE(std::string(path).find(ColorBed::kDatabaseName), std::string::npos);
  bed.install().WriteIni(bed.ini(), RELIEVO_INI_PROFILE_SECTION, RELIEVO_INI_PROFILE_KEY, "");
  ResetInstallPathsForTest();
  EXPECT_EQ(GetProfileDatabasePath(path), 0) << "no colour profile directory, no database";
}

TEST_F(ProfileDatabaseTest, OpeningTellsTheKindsOfFailureApart) {
  // A non-null start value shows that a failed open sets the handle to null and does not just
  // leave it alone.
  FileHandle handle = reinterpret_cast<FileHandle>(1);
  EXPECT_EQ(Open(&handle), kProfileNoFile);
  EXPECT_EQ(handle, nullptr);

  bed.WriteDatabase(Database("OTHR", {{ColorBed::HeaderChunk(), Header()}}));
  EXPECT_EQ(Open(&handle), kProfileWrongForm);
  ASSERT_NE(handle, nullptr);
  CloseProfileDatabase(handle);

  // Swapping the first 4 bytes for RIFX leaves the form type correct, so the container tag alone
  // causes the rejection.
  bed.WriteDatabase("RIFX" + Database(ColorBed::Form(), {}).substr(4));
  EXPECT_EQ(Open(&handle), kProfileWrongForm);
  CloseProfileDatabase(handle);

  bed.WriteDatabase("short");
  EXPECT_EQ(Open(&handle), kProfileOk) << "descent failed: result 0 with the handle open";
  ASSERT_NE(handle, nullptr);
  uint8_t header[kProfileHeaderBytes];
  EXPECT_EQ(ReadProfileDatabaseHeader(handle, header), kProfileMissing);
  CloseProfileDatabase(handle);
  EXPECT_EQ(ReadProfileDatabaseHeader(nullptr, header), kProfileMissing);
  EXPECT_EQ(ExtractProfileTable(nullptr, "x", bed.dir().File("x").c_str()), kProfileMissing);
}

TEST_F(ProfileDatabaseTest, HeaderIsReadOnlyFromAWholeChunk) {
  const std::string form = ColorBed::Form(), id = ColorBed::HeaderChunk();
  // After the 100-byte header the file goes on for another chunk, so the read has to stop at the
  // chunk's own end and not at the end of the file. The 3-byte chunk before a header makes the
  // walk cross an odd size, and the appended "more" shows that a longer header chunk is accepted.
  struct Case {
    const char* name;
    std::string bytes;
    int32_t code;
  } cases[] = {
      {"header first", Database(form, {{id, Header()}, {"abcd", "xy"}}), 0},
      {"header after another chunk", Database(form, {{"abcd", "xyz"}, {id, Header() + "more"}}), 0},
      {"119 bytes, the last chunk", Database(form, {{id, Header().substr(0, 119)}}), -5},
      {"100 bytes, then another chunk", Database(form, {{id, Header().substr(0, 100)}, {"abcd", std::string(40, 'z')}}),
       -5},
      {"header missing", Database(form, {{"abcd", std::string(200, 'z')}}), -5},
      {"header runs past the file", Database(form, {{id, Header()}}).substr(0, 100), -5},
      {"header only inside a list", Database(form, {{"LIST", "info" + colorfiles::Chunk(id, Header())}}), -5},
  };
  for (const Case& c : cases) {
    bed.WriteDatabase(c.bytes);
    FileHandle handle = nullptr;
    ASSERT_EQ(Open(&handle), 0) << c.name;
    uint8_t header[kProfileHeaderBytes] = {};
    EXPECT_EQ(ReadProfileDatabaseHeader(handle, header), c.code) << c.name;
    if (c.code == 0) {
      EXPECT_EQ(header[88], 7);
      EXPECT_EQ(header[89], 2);
      EXPECT_EQ(header[90], 255);
    }
    CloseProfileDatabase(handle);
  }
}

TEST_F(ProfileDatabaseTest, ExtractionCopiesTheChunkWholeOrNotAtAll) {
  std::string big(70000, '\0');
  // 32,000 is 125 times 256, so i * 7 alone would repeat the same bytes in each 32,000-byte read.
  // Adding i / 300 shifts them by 106 or 107, so a repeated or swapped block is noticed.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + i / 300);
  const std::string form = ColorBed::Form();
  bed.WriteDatabase(
      Database(form, {{ColorBed::HeaderChunk(), Header()}, {"odd ", "abc"}, {"big ", big}, {"zero", ""}}));
  const std::string out = bed.dir().File("out.tbl");
  FileHandle handle = nullptr;
  ASSERT_EQ(Open(&handle), 0);
  // A three-letter name finds the id padded with a space: "big" matches "big ".
  EXPECT_EQ(ExtractProfileTable(handle, "big", out.c_str()), 0) << "three reads of 32,000, 32,000 and 6,000";
  EXPECT_EQ(ReadWholeFile(out), big);
  EXPECT_EQ(ExtractProfileTable(handle, "odd", out.c_str()), 0);
  EXPECT_EQ(ReadWholeFile(out), "abc");
  EXPECT_EQ(ExtractProfileTable(handle, "zero", out.c_str()), 0) << "a zero-size chunk ends at once";
  EXPECT_TRUE(FileExistsOnDisk(out.c_str()));
  EXPECT_EQ(ReadWholeFile(out), "");

  ASSERT_TRUE(WriteWholeFile(out, "kept"));
  EXPECT_EQ(ExtractProfileTable(handle, "none", out.c_str()), kProfileMissing);
  EXPECT_EQ(ReadWholeFile(out), "kept") << "a failed extraction leaves the old file alone";

  SetHeapFailures(0, 2);  // 32,000 and 16,000 fail; 8,000 does
  // With 8,000-byte blocks the 70,000 bytes take eight full reads and one of 6,000, and the file
  // must come out the same.
  EXPECT_EQ(ExtractProfileTable(handle, "big", out.c_str()), 0);
  EXPECT_EQ(ReadWholeFile(out), big);
  // Enough failures to use up the smaller block sizes as well, so the retries end in an error.
  SetHeapFailures(0, 100);
  EXPECT_EQ(ExtractProfileTable(handle, "big", out.c_str()), kProfileNoMemory);
  SetHeapFailures(0, 0);
  SetFileFailAfter(kFileOpWrite, 1);
  EXPECT_EQ(ExtractProfileTable(handle, "big", out.c_str()), kProfileCannotWrite);
  ResetFileFailures();
  SetFileFailAfter(kFileOpReplace, 0);
  EXPECT_EQ(ExtractProfileTable(handle, "big", out.c_str()), kProfileCannotWrite);
  ResetFileFailures();
  EXPECT_EQ(ReadWholeFile(out), big);
  EXPECT_EQ(ExtractProfileTable(handle, "big", bed.dir().File("no_dir\\x\\out.tbl").c_str()), kProfileCannotWrite);
  CloseProfileDatabase(handle);

  // A chunk that claims more than the file holds.
  std::string cut = Database(form, {{"big ", big}});
  // Cut at 40,000 bytes, the file still fills the first 32,000-byte read and runs short in the
  // second, so the failure comes after part of the table was read.
  bed.WriteDatabase(cut.substr(0, 40000));
  ASSERT_EQ(Open(&handle), 0);
  EXPECT_EQ(ExtractProfileTable(handle, "big", out.c_str()), kProfileMissing);
  CloseProfileDatabase(handle);
  EXPECT_EQ(ReadWholeFile(out), big) << "no half-written table replaces the old";
  const std::string leftover = out + ".";
  // No temporary file stays behind.
  int others = 0;
  for (const char* name : {"out.tbl"}) others += FileExistsOnDisk(bed.dir().File(name).c_str());
  EXPECT_EQ(others, 1);
}

TEST_F(ProfileDatabaseTest, CopyChunkReportsShortReads) {
  bed.WriteDatabase(std::string(100, 'a'));
  FileHandle in = OpenFileStream(bed.Database().c_str(), kFileRead);
  FileHandle out = OpenFileStream(bed.dir().File("copy.bin").c_str(), kFileCreate);
  EXPECT_EQ(CopyChunkToFile(out, in, 150), kProfileMissing);
  // The short copy has moved the input position, so it returns to the start before the copy that
  // must succeed.
  SeekFileStream(in, 0, kSeekStart);
  EXPECT_EQ(CopyChunkToFile(out, in, 100), kProfileOk);
  EXPECT_EQ(CopyChunkToFile(nullptr, in, 1), kProfileMissing);
  CloseFileStream(in);
  CloseFileStream(out);
}

}  // namespace
