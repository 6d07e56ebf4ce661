// The native tree's stand-in for the platform's profile functions: each file is text in
// memory, parsed and written back the way the platform does it (sections and keys found
// without regard to case, values trimmed and unquoted, lines without an equals sign kept as
// keys without a value, comment lines kept but never listed).
#include "platform/private_profile.h"
#include "platform/private_profile_testing.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// One line of a section, comment lines included. hasValue tells "key" from "key=", so that Written
// gives back each in its own form.
struct Entry {
  std::string name;
  std::string value;
  bool hasValue = false;
};

struct Section {
  std::string name;
  bool headed = false;  // false for the lines before the first section header
  std::vector<Entry> entries;
};

// The text is the whole state: reads and writes parse it afresh, so text set by a test takes
// effect at the next call.
struct File {
  std::string text;
  bool readOnly = false;
};

std::string Folded(const char* s) {
  std::string out = s ? s : "";
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::map<std::string, File>& Files() {
  static std::map<std::string, File> files;
  return files;
}

// Looks up without inserting, unlike Files()[...], so a read never creates a file.
File* Find(const char* file) {
  if (!file || !file[0]) return nullptr;
  auto it = Files().find(Folded(file));
  return it == Files().end() ? nullptr : &it->second;
}

bool Same(const std::string& a, const char* b) { return Folded(a.c_str()) == Folded(b); }

// Also strips the \r that is left over when Parse cuts lines at \n only.
std::string Trimmed(const std::string& s) {
  const char* space = " \t\r\n";
  const size_t first = s.find_first_not_of(space);
  if (first == std::string::npos) return std::string();
  return s.substr(first, s.find_last_not_of(space) - first + 1);
}

// The list starts with one headless section, so entries before the first header have a place and
// sections.back() is valid from the start.
std::vector<Section> Parse(const std::string& text) {
  std::vector<Section> sections(1);
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = Trimmed(text.substr(start, end - start));
    start = end + 1;
    if (line.empty()) continue;
    // The last bracket closes the name: "[a]b]" gives "a]b", and text behind it is dropped. A line
    // with "[" but no "]" is kept as an entry.
    const size_t close = line.rfind(']');
    if (line[0] == '[' && close != std::string::npos) {
      Section s;
      s.name = Trimmed(line.substr(1, close - 1));
      s.headed = true;
      sections.push_back(s);
      continue;
    }
    Entry e;
    // The first equals sign splits: "a=b=c" is key "a" with value "b=c". Without one, substr(0,
    // npos) takes the whole line as the name.
    const size_t equals = line.find('=');
    e.name = Trimmed(line.substr(0, equals));
    if (equals != std::string::npos) {
      e.hasValue = true;
      e.value = Trimmed(line.substr(equals + 1));
    }
    sections.back().entries.push_back(e);
  }
  return sections;
}

std::string Written(const std::vector<Section>& sections) {
  std::string out;
  for (const Section& s : sections) {
    if (!s.headed && s.entries.empty()) continue;
    if (s.headed) out += "[" + s.name + "]\r\n";
    for (const Entry& e : s.entries) out += e.hasValue ? e.name + "=" + e.value + "\r\n" : e.name + "\r\n";
    out += "\r\n";
  }
  return out;
}

// The first match wins, and headless lines never match. The pointer lies inside the vector, so
// adding a section may invalidate it.
Section* FindSection(std::vector<Section>& sections, const char* name) {
  for (Section& s : sections)
    if (s.headed && Same(s.name, name)) return &s;
  return nullptr;
}

Entry* FindEntry(Section& s, const char* key) {
  for (Entry& e : s.entries)
    if (Same(e.name, key)) return &e;
  return nullptr;
}

// Needs a capacity of at least 1, which the caller checks. "abcdef" with capacity 4 gives "abc"
// and returns 3.
int CopyCut(const std::string& text, char* out, int capacity) {
  const size_t n = std::min(text.size(), static_cast<size_t>(capacity - 1));
  std::memcpy(out, text.data(), n);
  out[n] = 0;
  return static_cast<int>(n);
}

// The files this thread holds the lock of, with their depth.
std::map<std::string, int>& HeldLocks() {
  static std::map<std::string, int> held;
  return held;
}
int g_unlockedWrites = 0;

}  // namespace

int ReadPrivateProfileText(const char* section, const char* key, const char* fallback, char* out, int capacity,
                           const char* file) {
  if (!out || capacity <= 0) return 0;
  out[0] = 0;
  if (!section || !key) return 0;
  std::string value = fallback ? fallback : "";
  if (File* f = Find(file)) {
    std::vector<Section> sections = Parse(f->text);
    if (Section* s = FindSection(sections, section)) {
      if (Entry* e = FindEntry(*s, key); e && e->hasValue) {
        value = e->value;
        // One matching pair of quotes is removed, so 'a b' reads as a b; the size test keeps a
        // lone quote from counting as a pair. The fallback is not unquoted.
        if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
          value = value.substr(1, value.size() - 2);
      }
    }
  }
  return CopyCut(value, out, capacity);
}

int ReadPrivateProfileKeys(const char* section, char* out, int capacity, const char* file) {
  if (!out || capacity <= 0) return 0;
  out[0] = 0;
  if (capacity > 1) out[1] = 0;
  File* f = Find(file);
  if (!section || !f || capacity < 2) return 0;
  std::vector<Section> sections = Parse(f->text);
  Section* s = FindSection(sections, section);
  if (!s) return 0;
  std::string list;
  for (const Entry& e : s->entries) {
    if (e.name.empty() || e.name[0] == ';') continue;
    list += e.name;
    list += '\0';
  }
  // Keys ab and c take 5 bytes with their zeros: capacity 6 holds them and returns 5, while
  // capacity 5 keeps 3 bytes, adds two zeros and returns 3.
  if (list.size() + 1 <= static_cast<size_t>(capacity)) {
    std::memcpy(out, list.data(), list.size());
    out[list.size()] = 0;
    if (list.empty() && capacity > 1) out[1] = 0;
    return static_cast<int>(list.size());
  }
  // Cut: the last name that fits only in part ends with two zeros.
  const size_t kept = static_cast<size_t>(capacity - 2);
  std::memcpy(out, list.data(), kept);
  out[kept] = 0;
  out[kept + 1] = 0;
  return capacity - 2;
}

// Nothing blocks here: the lock only counts its depth under the folded name. mutex_ owns the heap
// string by which the destructor finds that count again.
ProfileFileLock::ProfileFileLock(const char* file) {
  auto* name = new std::string(Folded(file));
  ++HeldLocks()[*name];
  mutex_ = name;
}

ProfileFileLock::~ProfileFileLock() {
  auto* name = static_cast<std::string*>(mutex_);
  // The entry must go at depth zero, since WritePrivateProfileText tests for its presence, not its
  // count.
  if (--HeldLocks()[*name] == 0) HeldLocks().erase(*name);
  delete name;
}

int MakeProfileFolder(const char* file) { return file && file[0] ? 1 : 0; }

int NativeUnlockedProfileWrites() { return g_unlockedWrites; }

int WritePrivateProfileText(const char* section, const char* key, const char* value, const char* file) {
  if (!section || !key || !file || !file[0]) return 0;
  // An unlocked write is counted, not refused. This comes before the read-only test, so refused
  // writes add to the count too.
  if (!HeldLocks().count(Folded(file))) ++g_unlockedWrites;
  File& f = Files()[Folded(file)];
  if (f.readOnly) return 0;
  std::vector<Section> sections = Parse(f.text);
  Section* s = FindSection(sections, section);
  if (!s) {
    // Removing a key from a section that is not there succeeds and leaves the text alone.
    if (!value) return 1;
    Section added;
    added.name = section;
    added.headed = true;
    sections.push_back(added);
    // Taken after push_back, which may move the sections.
    s = &sections.back();
  }
  Entry* e = FindEntry(*s, key);
  if (!value) {
    if (e) s->entries.erase(s->entries.begin() + (e - s->entries.data()));
  } else if (e) {
    e->value = Trimmed(value);
    e->hasValue = true;
  } else {
    s->entries.push_back(Entry{Trimmed(key), Trimmed(value), true});
  }
  f.text = Written(sections);
  return 1;
}

void FlushPrivateProfile(const char* file) { (void)file; }

void SetNativeProfileFile(const char* file, const char* text, int readOnly) {
  File& f = Files()[Folded(file)];
  f.text = text ? text : "";
  f.readOnly = readOnly != 0;
}

// The pointer holds only until the file's text is next changed or removed.
const char* NativeProfileFile(const char* file) {
  File* f = Find(file);
  return f ? f->text.c_str() : nullptr;
}

void RemoveNativeProfileFile(const char* file) { Files().erase(Folded(file)); }
void ClearNativeProfileFiles() {
  Files().clear();
  g_unlockedWrites = 0;
}
