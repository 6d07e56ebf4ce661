/*
 * Checks the path helpers against tables of input and expected output, then with random input.
 * ResolvePath returns 1 with the resolved path in upper case, or 0 with the value as written, and
 * it leans on the same element rules that NormalizePathTail is tested for. Output that does not
 * fit is refused with 0 and never cut short. A separate fixture repeats the rules in a double-byte
 * code page, where a byte that looks like a backslash can be half of a character.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "platform/mbcs.h"
#include "platform/mbcs_testing.h"
#include "services/paths.h"

namespace {
std::string Resolve(const char* base, const char* value, int* result = nullptr) {
  // The buffer starts out uninitialised and is returned as a string, so ResolvePath has to
  // terminate it even when it refuses.
  char out[kJoinedPathCapacity];
  int r = ResolvePath(base, value, out, sizeof out);
  if (result) *result = r;
  return out;
}

TEST(ResolvePath, ResolvesDotElementsAgainstTheBase) {
  struct Case {
    const char* value;
    const char* out;
    int result;
  } cases[] = {
      {"..\\x", "C:\\A\\X", 1},
      {".\\x", "C:\\A\\B\\X", 1},
      {"..\\x\\", "C:\\A\\X\\", 1},
      {"..\\..\\x", "C:\\X", 1},
      {".\\.\\y\\.\\z", "C:\\A\\B\\Y\\Z", 1},
      {"x\\..", "C:\\A\\B\\X\\", 1},  // a last ".." without a backslash is dropped, not "up"
      {"x", "x", 0},                  // a plain name is used as written
      {"x\\y", "x\\y", 0},
      {"", "", 0},
      {"D:\\y", "D:\\y", 0},  // a drive letter: as written
      {"d:y", "d:y", 0},
      {"..\\..\\..\\x", "..\\..\\..\\x", 0},  // above the root: as written
      {".x\\y", ".x\\y", 0},
      {".x", ".x", 0},
      {"x\\.", "C:\\A\\B\\X\\", 1},  // a last "." is dropped like ".\\"
      {"...\\x", "...\\x", 0},
      {"..", "C:\\A\\B\\", 1},
  };
  for (const Case& c : cases) {
    int r = -1;
    EXPECT_EQ(Resolve("c:\\a\\b\\", c.value, &r), c.out) << c.value;
    EXPECT_EQ(r, c.result) << c.value;
  }
  EXPECT_EQ(Resolve("c:\\a\\b", ".\\x"), "C:\\A\\B\\X");  // a base without its backslash
  EXPECT_EQ(Resolve("a\\b\\", ".\\x"), ".\\x");           // a base without a drive
  // A bare drive gets a backslash like any other base, so the result is rooted and not C:X.
  EXPECT_EQ(Resolve("c:", ".\\x"), "C:\\X");
}

// An element that only begins with a dot is a name: a folder under a user's profile such as
// ".apps" must not turn every relative setting below it into its text as written.
TEST(ResolvePath, NamesThatBeginWithADotAreOrdinary) {
  struct Case {
    const char* base;
    const char* value;
    const char* out;
  } cases[] = {
      {"c:\\users\\u\\.apps\\relievo\\", ".\\presets\\", "C:\\USERS\\U\\.APPS\\RELIEVO\\PRESETS\\"},
      {"c:\\users\\u\\.apps\\relievo\\", "..\\help", "C:\\USERS\\U\\.APPS\\HELP"},
      {"c:\\a\\...\\b\\", ".\\x", "C:\\A\\...\\B\\X"},
      {"c:\\a\\..x\\", "..\\y", "C:\\A\\Y"},
      {"c:\\a\\", ".\\.hidden\\x", "C:\\A\\.HIDDEN\\X"},
  };
  for (const Case& c : cases) {
    int r = -1;
    EXPECT_EQ(Resolve(c.base, c.value, &r), c.out) << c.base << " + " << c.value;
    EXPECT_EQ(r, 1) << c.base << " + " << c.value;
  }
}

TEST(ResolvePath, NeverWritesPastItsOutput) {
  // Base and value are 259 characters each. The ".\" falls away, so 3 + 256 + 257 = 516 characters
  // remain.
  std::string base = "c:\\" + std::string(255, 'b') + "\\";
  std::string value = ".\\" + std::string(257, 'v');
  // The last eight bytes lie beyond the capacity passed in and must keep their '#'.
  char out[kJoinedPathCapacity + 8];
  std::memset(out, '#', sizeof out);
  EXPECT_EQ(ResolvePath(base.c_str(), value.c_str(), out, kJoinedPathCapacity), 1);
  EXPECT_EQ(std::strlen(out), 3 + 256 + 257u);
  for (size_t i = kJoinedPathCapacity; i < sizeof out; ++i) EXPECT_EQ(out[i], '#');
  char small[16];
  // The joined path needs 23 characters and the value alone 20, but 16 bytes hold only 15 and a
  // terminator.
  EXPECT_EQ(ResolvePath("c:\\a\\", ".\\a-much-longer-name", small, sizeof small), 0);
  EXPECT_STREQ(small, "");  // neither the result nor the value fits: nothing, not a cut path
}

TEST(NormalizePathTail, ElementRules) {
  // The result says whether the text changed. In "A\B\..\X" the ".." removes "B\" and gives A\X
  // with 1; in "..\A" there is no element before it to remove, so it stays and the result is 0.
  struct Case {
    const char* tail;
    const char* out;
    int result;
  } cases[] = {
      {"A\\B\\..\\X", "A\\X", 1},
      {"A\\.\\B", "A\\B", 1},
      {"..\\A", "..\\A", 0},
      {"A\\B", "A\\B", 0},
      {"", "", 0},
      {".\\", "", 1},
      {"A\\..\\", "", 1},
      {"A\\.B\\C", "A\\.B\\C", 0},
      {"A\\.B\\..\\C", "A\\C", 1},
      {".B\\.\\C", ".B\\C", 1},
      {"...\\..\\X", "X", 1},
      {"..X\\.", "..X\\", 1},
  };
  for (const Case& c : cases) {
    char out[64];
    EXPECT_EQ(NormalizePathTail(out, sizeof out, c.tail), c.result) << c.tail;
    EXPECT_STREQ(out, c.out) << c.tail;
  }
  char tiny[4];
  EXPECT_EQ(NormalizePathTail(tiny, sizeof tiny, "ABCDEFG"), 0);
  EXPECT_STREQ(tiny, "");
}

TEST(PathElements, NextAndDropLast) {
  char element[16];
  // The returned length includes the backslash, so a caller can step forward by it until it gets 0
  // at the end of the text.
  EXPECT_EQ(NextPathElement("ab\\cd", element, sizeof element), 3);
  EXPECT_STREQ(element, "ab\\");
  EXPECT_EQ(NextPathElement("cd", element, sizeof element), 2);
  EXPECT_EQ(NextPathElement("", element, sizeof element), 0);
  EXPECT_STREQ(element, "");
  // A null buffer only measures. A backslash at the very start forms an element of its own.
  EXPECT_EQ(NextPathElement("\\x", nullptr, 0), 1);
  char path[16] = "A\\B\\C";
  // The backslash in front of the dropped element stays, so what is left is still a directory; the
  // next call takes "B\" as a whole.
  EXPECT_EQ(DropLastPathElement(path), 1);
  EXPECT_STREQ(path, "A\\B\\");
  EXPECT_EQ(DropLastPathElement(path), 1);
  EXPECT_STREQ(path, "A\\");
  EXPECT_EQ(DropLastPathElement(path), 1);
  EXPECT_STREQ(path, "");
  EXPECT_EQ(DropLastPathElement(path), 0);
}

TEST(SplitPath, DriveDirectoryAndName) {
  // The cut falls after the last backslash, slash or colon, so directory and name put together
  // give the input again.
  struct Case {
    const char* path;
    const char* directory;
    const char* name;
  } cases[] = {
      {"c:\\a\\b\\relievo.ini", "c:\\a\\b\\", "relievo.ini"},
      {"relievo.ini", "", "relievo.ini"},
      {"c:x.y", "c:", "x.y"},
      {"c:\\", "c:\\", ""},
      {"\\\\server\\share\\f", "\\\\server\\share\\", "f"},
      {"a/b/c.d.e", "a/b/", "c.d.e"},
  };
  for (const Case& c : cases) {
    char directory[kPathCapacity], name[kPathCapacity];
    EXPECT_EQ(SplitPath(c.path, directory, sizeof directory, name, sizeof name), 1) << c.path;
    EXPECT_STREQ(directory, c.directory) << c.path;
    EXPECT_STREQ(name, c.name) << c.path;
  }
  std::string longDirectory = "c:\\" + std::string(255, 'd') + "\\f";
  // This buffer is large enough for the whole directory, so the refusal comes from the single
  // element of 256 characters.
  char directory[kJoinedPathCapacity];
  EXPECT_EQ(SplitPath(longDirectory.c_str(), directory, sizeof directory, nullptr, 0), 0);  // 256 > 255
  EXPECT_STREQ(directory, "");
  char small[4];
  // The directory "c:\abc\" needs seven characters and the buffer holds three.
  EXPECT_EQ(SplitPath("c:\\abc\\f", small, sizeof small, nullptr, 0), 0);
}

TEST(AppendBackslash, AddsExactlyOne) {
  char path[8] = "c:\\a";
  EXPECT_EQ(AppendBackslash(path, sizeof path), 1);
  EXPECT_STREQ(path, "c:\\a\\");
  EXPECT_EQ(AppendBackslash(path, sizeof path), 1);
  EXPECT_STREQ(path, "c:\\a\\");
  char empty[4] = "";
  // Even an empty text gets a backslash, which turns "no directory" into the root; a caller that
  // must keep them apart has to check first.
  EXPECT_EQ(AppendBackslash(empty, sizeof empty), 1);
  EXPECT_STREQ(empty, "\\");
  char full[5] = "abcd";
  // Four characters and the terminator fill the array, so the text is left as it was.
  EXPECT_EQ(AppendBackslash(full, sizeof full), 0);
  EXPECT_STREQ(full, "abcd");
  char at[8] = "ab";
  // Takes the length from the caller and returns the new one: 2 becomes 3, and 3 stays 3 once the
  // backslash is there. A 0 means no room.
  EXPECT_EQ(AppendBackslashAt(at, 2, sizeof at), 3);
  EXPECT_EQ(AppendBackslashAt(at, 3, sizeof at), 3);
  EXPECT_STREQ(at, "ab\\");
  char no[3] = "ab";
  EXPECT_EQ(AppendBackslashAt(no, 2, sizeof no), 0);
  EXPECT_STREQ(FindLastChar("a\\b\\c", '\\'), "\\c");
  EXPECT_EQ(FindLastChar("abc", '\\'), nullptr);
}

TEST(MakeSiblingPath, JoinsFoldsAndRefusesWhatDoesNotFit) {
  char out[kPathCapacity];
  EXPECT_EQ(MakeSiblingPath("C:\\Dir", "Relievo.INI", out, sizeof out), 1);
  // Folds to lower case, where ResolvePath folds to upper.
  EXPECT_STREQ(out, "c:\\dir\\relievo.ini");
  EXPECT_EQ(MakeSiblingPath("C:\\Dir\\", "x", out, sizeof out), 1);
  EXPECT_STREQ(out, "c:\\dir\\x");
  std::string directory(247, 'd');
  directory += "\\";  // 248 characters, + 11 = 259: fits
  EXPECT_EQ(MakeSiblingPath(directory.c_str(), "relievo.ini", out, sizeof out), 1);
  EXPECT_EQ(std::strlen(out), 259u);
  directory.insert(0, "e");  // 260: refused, not cut
  EXPECT_EQ(MakeSiblingPath(directory.c_str(), "relievo.ini", out, sizeof out), 0);
  EXPECT_STREQ(out, "");
}

#if !defined(_WIN32)
// Code page 932 makes 0x83 the first half of a two-byte character. Setting 0 afterwards keeps
// later tests from running with it.
class DoubleBytePaths : public ::testing::Test {
 protected:
  void SetUp() override { SetNativeCodePage(932); }
  void TearDown() override { SetNativeCodePage(0); }
};

TEST_F(DoubleBytePaths, TrailBytesAreNeitherSeparatorsNorLetters) {
  // 0x83 0x5C is one character whose second byte is a backslash; 0x83 0x61 one whose second
  // byte is a lower-case a.
  EXPECT_EQ(Resolve("c:\\\x83\x5c\\", ".\\x"), "C:\\\x83\x5c\\X");
  EXPECT_EQ(Resolve("c:\\\x83\x61\\", ".\\x"), "C:\\\x83\x61\\X");
  EXPECT_EQ(Resolve("c:\\\x83\x5c\\b\\", "..\\x"), "C:\\\x83\x5c\\X");
  char path[8] = "\x83\x5c";
  // The last byte equals a backslash but belongs to the character before it, so a real one is
  // still added.
  EXPECT_EQ(AppendBackslash(path, sizeof path), 1);
  EXPECT_STREQ(path, "\x83\x5c\\");
  const char* text = "a\\\x83\x5c";
  // The byte at index 3 has the same value, yet the last true backslash is at index 1.
  EXPECT_EQ(FindLastChar(text, '\\'), text + 1);
  char element[8];
  // The element runs through the two-byte character and z up to the real backslash, four bytes in
  // all.
  EXPECT_EQ(NextPathElement("\x83\x5cz\\", element, sizeof element), 4);
  char name[8];
  char folded[8] = "\x83\x61x";
  // The length counts bytes: two for the first character, which stays as it is, and one for the x.
  FoldUpper(folded, 3);
  EXPECT_STREQ(folded, "\x83\x61X");
  EXPECT_EQ(SplitPath("\x83\x5c", nullptr, 0, name, sizeof name), 1);
  EXPECT_STREQ(name, "\x83\x5c");
}
#endif

TEST(ResolvePath, RandomInputsStayInBounds) {
  // The fixed seed repeats the same inputs on every run, so a failing round can be reproduced.
  std::mt19937 random(77);
  const char alphabet[] = "ab.\\:\x83\x5c";
  for (int round = 0; round < 4000; ++round) {
    std::string base, value;
    size_t nb = random() % 300, nv = random() % 300;
    // Leaving out the array's terminator keeps zero bytes from cutting the generated text short.
    for (size_t i = 0; i < nb; ++i) base += alphabet[random() % (sizeof alphabet - 1)];
    for (size_t i = 0; i < nv; ++i) value += alphabet[random() % (sizeof alphabet - 1)];
    // A base without a drive is not resolved against, so half of them get one to reach the joining
    // code.
    if (random() % 2) base = "c:\\" + base;
    // Starts at 1 because even an empty result needs a byte for its terminator.
    int capacity = 1 + static_cast<int>(random() % kJoinedPathCapacity);
    std::string out(static_cast<size_t>(capacity) + 16, '#');
    ResolvePath(base.c_str(), value.c_str(), &out[0], capacity);
    // The fill has no zero byte of its own, so a missing terminator would make the length reach
    // the capacity and fail here.
    ASSERT_LT(std::strlen(out.c_str()), static_cast<size_t>(capacity));
    for (size_t i = static_cast<size_t>(capacity); i < out.size(); ++i) ASSERT_EQ(out[i], '#');
  }
}
}  // namespace
