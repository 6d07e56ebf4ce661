/*
 * Exercises the file layer on real files in a temporary directory: streams, replacing and removing
 * files, walking RIFF chunks, and failures injected on demand. The tests build their input as byte
 * strings, write it out, and then check both the return values and the stream position, because
 * the chunk functions work from the current position. Injected failures are set through free
 * functions rather than on a handle, so the fixture clears them before and after each test. It
 * also expects no handle to be left open at the end.
 */
#include "platform/file_io.h"
#include "platform/file_io_testing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/temp_dir.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Little-endian bytes whatever the host order: 0x01020304 becomes 04 03 02 01.
std::string Le32(uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
  return s;
}

// The size field holds the unpadded length, while the chunk itself is filled to an even length.
// Five data bytes therefore say 5 but take 4 + 4 + 5 + 1 = 14 bytes. Exactly four characters of id
// are read, so shorter codes must be written out with blanks.
std::string Chunk(const char* id, const std::string& data) {
  std::string s = std::string(id, 4) + Le32(static_cast<uint32_t>(data.size())) + data;
  if (data.size() & 1) s += '\0';
  return s;
}

struct FileIoTest : ::testing::Test {
  void SetUp() override { ResetFileFailures(); }
  void TearDown() override {
    ResetFileFailures();
    // A stream that a test leaves open is reported here, so every successful open needs its close,
    // even where the close result is not checked.
    EXPECT_EQ(LiveFileCount(), 0);
  }
  TempDir dir{"file_io"};
};

TEST_F(FileIoTest, WritesReadsSeeksAndSizes) {
  const std::string path = dir.File("plain.bin");
  FileHandle out = OpenFileStream(path.c_str(), kFileCreate);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(WriteFileBytes(out, "0123456789", 10), 10);
  EXPECT_EQ(WriteFileBytes(out, "", 0), 0);
  EXPECT_EQ(CloseFileStream(out), 1);
  EXPECT_EQ(FileExistsOnDisk(path.c_str()), 1);

  FileHandle in = OpenFileStream(path.c_str(), kFileRead);
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(FileStreamSize(in), 10);
  char buffer[16] = {};
  EXPECT_EQ(ReadFileBytes(in, buffer, 4), 4);
  EXPECT_EQ(std::string(buffer, 4), "0123");
  // The position is 4 at this point. A size query that seeks to the end must go back, or the next
  // read would not return "45".
  EXPECT_EQ(FileStreamSize(in), 10) << "size keeps the position";
  EXPECT_EQ(ReadFileBytes(in, buffer, 2), 2);
  EXPECT_EQ(std::string(buffer, 2), "45");
  EXPECT_EQ(SeekFileStream(in, 8, kSeekStart), 8);
  EXPECT_EQ(ReadFileBytes(in, buffer, 16), 2) << "short read at the end";
  EXPECT_EQ(ReadFileBytes(in, buffer, 16), 0);
  // Three bytes before the end of 10 is 7, and one step on from there is 8; a seek answers the new
  // absolute position.
  EXPECT_EQ(SeekFileStream(in, -3, kSeekEnd), 7);
  EXPECT_EQ(SeekFileStream(in, 1, kSeekCurrent), 8);
  EXPECT_EQ(SeekFileStream(in, 0, 7), -1) << "unknown origin";
  EXPECT_EQ(ReadFileBytes(in, buffer, -1), -1);
  EXPECT_EQ(CloseFileStream(in), 1);

  // Opening for read and write keeps the contents, so only bytes 2 and 3 change, unlike the create
  // mode checked below.
  FileHandle both = OpenFileStream(path.c_str(), kFileReadWrite);
  ASSERT_NE(both, nullptr);
  EXPECT_EQ(SeekFileStream(both, 2, kSeekStart), 2);
  EXPECT_EQ(WriteFileBytes(both, "ab", 2), 2);
  CloseFileStream(both);
  EXPECT_EQ(ReadWholeFile(path), "01ab456789");

  out = OpenFileStream(path.c_str(), kFileCreate);
  ASSERT_NE(out, nullptr);
  CloseFileStream(out);
  EXPECT_EQ(ReadWholeFile(path), "") << "create empties an existing file";
}

TEST_F(FileIoTest, RefusesWhatCannotBeOpened) {
  const std::string missing = dir.File("missing.bin");
  EXPECT_EQ(OpenFileStream(missing.c_str(), kFileRead), nullptr);
  EXPECT_EQ(OpenFileStream(missing.c_str(), kFileReadWrite), nullptr);
  EXPECT_EQ(FileExistsOnDisk(missing.c_str()), 0);
  // Creating a file does not create the directories leading to it.
  EXPECT_EQ(OpenFileStream(dir.File("no_such_dir/x.bin").c_str(), kFileCreate), nullptr);
  EXPECT_EQ(OpenFileStream(dir.path().c_str(), kFileRead), nullptr) << "a directory is no file";
  EXPECT_EQ(FileExistsOnDisk(dir.path().c_str()), 0);
  EXPECT_EQ(OpenFileStream("", kFileRead), nullptr);
  EXPECT_EQ(OpenFileStream(nullptr, kFileRead), nullptr);
  EXPECT_EQ(OpenFileStream(missing.c_str(), 9), nullptr);
  EXPECT_EQ(OpenFileStream((dir.path() + std::string(2000, 'a')).c_str(), kFileCreate), nullptr);
  EXPECT_EQ(ReadFileBytes(nullptr, nullptr, 0), -1);
  EXPECT_EQ(WriteFileBytes(nullptr, "", 0), -1);
  EXPECT_EQ(SeekFileStream(nullptr, 0, kSeekStart), -1);
  EXPECT_EQ(FileStreamSize(nullptr), -1);
  // Closing a null handle counts as success, while the other stream calls answer -1 for one, even
  // when asked for zero bytes.
  EXPECT_EQ(CloseFileStream(nullptr), 1);
}

TEST_F(FileIoTest, PathsLongerThanTheOldFileRecordWork) {
  // 128 characters was the limit of the platform's older file-open record.
  std::string deep = dir.path() + std::string(150, 'd');
#if defined(_WIN32)
  ASSERT_TRUE(CreateDirectoryA(deep.c_str(), nullptr));
#else
  // The directory is made by a direct system call, which needs forward slashes. The file below is
  // still opened through a path with a backslash, so the file layer has to translate separators
  // itself.
  std::string native = deep;
  for (char& c : native)
    if (c == '\\') c = '/';
  ASSERT_EQ(mkdir(native.c_str(), 0700), 0);
#endif
  const std::string path = deep + "\\table.bin";
  ASSERT_GT(path.size(), 160u);
  FileHandle out = OpenFileStream(path.c_str(), kFileCreate);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(WriteFileBytes(out, "long", 4), 4);
  EXPECT_EQ(CloseFileStream(out), 1);
  FileHandle in = OpenFileStream(path.c_str(), kFileRead);
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(FileStreamSize(in), 4);
  CloseFileStream(in);
  // The file must go first, since both directory calls below remove only an empty directory.
  EXPECT_EQ(RemoveFileAt(path.c_str()), 1);
#if defined(_WIN32)
  RemoveDirectoryA(deep.c_str());
#else
  rmdir(native.c_str());
#endif
}

TEST_F(FileIoTest, ReplacesAndRemoves) {
  const std::string target = dir.File("target.bin");
  const std::string temporary = dir.File("target.tmp");
  ASSERT_TRUE(WriteWholeFile(target, "old"));
  ASSERT_TRUE(WriteWholeFile(temporary, "new contents"));
  // The replacement is a move over an existing target: the target takes the new contents and the
  // temporary name disappears, which is why the same call fails the second time.
  EXPECT_EQ(ReplaceFileWith(target.c_str(), temporary.c_str()), 1);
  EXPECT_EQ(ReadWholeFile(target), "new contents");
  EXPECT_EQ(FileExistsOnDisk(temporary.c_str()), 0);
  EXPECT_EQ(ReplaceFileWith(target.c_str(), temporary.c_str()), 0) << "nothing to move";
  EXPECT_EQ(RemoveFileAt(target.c_str()), 1);
  EXPECT_EQ(FileExistsOnDisk(target.c_str()), 0);
  EXPECT_EQ(RemoveFileAt(target.c_str()), 1) << "already gone";
}

TEST_F(FileIoTest, FourCharacterCodesArePaddedWithBlanks) {
  EXPECT_EQ(MakeFourCC("RIFF"), kRiffChunkId);
  EXPECT_EQ(MakeFourCC("ab"), FourCC('a', 'b', ' ', ' '));
  EXPECT_EQ(MakeFourCC("abcdef"), FourCC('a', 'b', 'c', 'd'));
  EXPECT_EQ(MakeFourCC(""), FourCC(' ', ' ', ' ', ' '));
}

TEST_F(FileIoTest, DescendsFindsAndAscendsRiffChunks) {
  // The form type and the chunks add up to 4 + 14 + 12 + 22 + 8 = 60 bytes. In the file "odd "
  // starts at 12, "data" at 26, LIST at 38, "last" at 60 and "tail" at 68, just past the form.
  const std::string body = std::string("TEST") + Chunk("odd ", "abcde") + Chunk("data", "WXYZ") +
                           Chunk("LIST", std::string("info") + Chunk("name", "nm")) + Chunk("last", "");
  const std::string bytes = Chunk("RIFF", body) + Chunk("tail", "after the form");
  const std::string path = dir.File("form.riff");
  ASSERT_TRUE(WriteWholeFile(path, bytes));
  FileHandle f = OpenFileStream(path.c_str(), kFileRead);
  ASSERT_NE(f, nullptr);

  RiffChunk riff = {};
  riff.formType = FourCC('T', 'E', 'S', 'T');
  ASSERT_EQ(DescendRiffChunk(f, &riff, nullptr, kRiffFindForm), 1);
  EXPECT_EQ(riff.id, kRiffChunkId);
  EXPECT_EQ(riff.size, body.size());
  // The data offset points at the form type, which the size includes, though the stream itself is
  // left behind it at 12.
  EXPECT_EQ(riff.dataOffset, 8u);
  EXPECT_EQ(SeekFileStream(f, 0, kSeekCurrent), 12) << "after the form type";

  RiffChunk chunk = {};
  chunk.id = FourCC('d', 'a', 't', 'a');
  ASSERT_EQ(DescendRiffChunk(f, &chunk, &riff, kRiffFindChunk), 1) << "skips the padded odd chunk";
  EXPECT_EQ(chunk.size, 4u);
  EXPECT_EQ(chunk.formType, 0u);
  char data[4];
  ASSERT_EQ(ReadFileBytes(f, data, 4), 4);
  EXPECT_EQ(std::string(data, 4), "WXYZ");
  // Ascending moves past the end of the chunk, here to 38, so the next descent starts on the LIST
  // header.
  ASSERT_EQ(AscendRiffChunk(f, &chunk), 1);

  RiffChunk list = {};
  ASSERT_EQ(DescendRiffChunk(f, &list, &riff, kRiffNext), 1);
  EXPECT_EQ(list.id, kListChunkId);
  EXPECT_EQ(list.formType, FourCC('i', 'n', 'f', 'o'));
  RiffChunk inner = {};
  ASSERT_EQ(DescendRiffChunk(f, &inner, &list, kRiffNext), 1);
  EXPECT_EQ(inner.id, FourCC('n', 'a', 'm', 'e'));
  ASSERT_EQ(AscendRiffChunk(f, &inner), 1);
  // Ascending from "name" left the stream at 60, which is also where the list ends (46 + 14). The
  // parent's end stops the search, although "last" follows directly in the file.
  EXPECT_EQ(DescendRiffChunk(f, &inner, &list, kRiffNext), 0) << "end of the list";
  ASSERT_EQ(AscendRiffChunk(f, &list), 1);

  const int32_t before = SeekFileStream(f, 0, kSeekCurrent);
  RiffChunk tail = {};
  tail.id = FourCC('t', 'a', 'i', 'l');
  EXPECT_EQ(DescendRiffChunk(f, &tail, &riff, kRiffFindChunk), 0) << "beyond the parent";
  EXPECT_EQ(SeekFileStream(f, 0, kSeekCurrent), before) << "a failed search keeps the position";
  // The form ends at 8 + 60 = 68, exactly where "tail" begins, so the same search succeeds once no
  // parent limits it.
  ASSERT_EQ(AscendRiffChunk(f, &riff), 1);
  EXPECT_EQ(DescendRiffChunk(f, &tail, nullptr, kRiffFindChunk), 1) << "found without a parent";
  CloseFileStream(f);
}

TEST_F(FileIoTest, HostileChunkSizesEndTheSearch) {
  // In the first case the data of "huge" starts at 20, and 20 + 0xFFFFFFF8 wraps in 32 bits to 12,
  // the chunk's own header; a search that trusted the sum would never finish. The second size
  // still fits a signed 32-bit position but lies far beyond the 22 bytes present. The last two
  // files end before a full 8-byte header.
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"size wraps the position", Chunk("RIFF", "TEST") + std::string("huge") + Le32(0xFFFFFFF8u) + "xxxxxxxx"},
      {"size past the end", std::string("RIFF") + Le32(0x7FFFFFF0u) + "TEST" + Chunk("abcd", "12")},
      {"short header", std::string("RIF")},
      {"empty", std::string()},
  };
  for (const Case& c : cases) {
    const std::string path = dir.File("hostile.riff");
    ASSERT_TRUE(WriteWholeFile(path, c.bytes));
    FileHandle f = OpenFileStream(path.c_str(), kFileRead);
    ASSERT_NE(f, nullptr);
    RiffChunk chunk = {};
    chunk.id = FourCC('n', 'o', 'n', 'e');
    EXPECT_EQ(DescendRiffChunk(f, &chunk, nullptr, kRiffFindChunk), 0) << c.name;
    CloseFileStream(f);
  }
}

TEST_F(FileIoTest, FailuresOnDemand) {
  const std::string path = dir.File("inject.bin");
  ASSERT_TRUE(WriteWholeFile(path, "abcdefgh"));

  // The number is how many calls still succeed before the operation starts failing: 1 lets the
  // first open through and fails the second, 0 fails at once, and -1 switches the failure off.
  SetFileFailAfter(kFileOpOpen, 1);
  FileHandle first = OpenFileStream(path.c_str(), kFileRead);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(OpenFileStream(path.c_str(), kFileRead), nullptr);
  EXPECT_EQ(LiveFileCount(), 1);
  SetFileFailAfter(kFileOpOpen, -1);

  char buffer[8];
  // The cap forces a short read in the middle of the file, so 8 requested bytes yield 3 although
  // all 8 are there.
  SetFileReadLimit(3);
  EXPECT_EQ(ReadFileBytes(first, buffer, 8), 3);
  SetFileReadLimit(0);
  SetFileFailAfter(kFileOpRead, 0);
  EXPECT_EQ(ReadFileBytes(first, buffer, 1), -1);
  SetFileFailAfter(kFileOpRead, -1);
  SetFileFailAfter(kFileOpSeek, 0);
  EXPECT_EQ(SeekFileStream(first, 0, kSeekStart), -1);
  SetFileFailAfter(kFileOpDescend, 0);
  RiffChunk chunk = {};
  EXPECT_EQ(DescendRiffChunk(first, &chunk, nullptr, kRiffNext), 0);
  CloseFileStream(first);
  EXPECT_EQ(LiveFileCount(), 0);

  SetFileFailAfter(kFileOpWrite, 0);
  // With writes failing, the create still succeeds and leaves w.bin on disk. The replacement below
  // therefore has a source to move, and its 0 comes from the injected failure.
  FileHandle out = OpenFileStream(dir.File("w.bin").c_str(), kFileCreate);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(WriteFileBytes(out, "x", 1), -1);
  CloseFileStream(out);
  SetFileFailAfter(kFileOpReplace, 0);
  EXPECT_EQ(ReplaceFileWith(path.c_str(), dir.File("w.bin").c_str()), 0);
}

}  // namespace
