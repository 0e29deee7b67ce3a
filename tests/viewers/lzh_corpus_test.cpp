// The archive reader over archives made by real archivers on many systems,
// against the names and stamps a reference decoder reads from them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <cctype>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "panel/textformat.h"
#include "viewers/archive_listing.h"
#include "viewers/lzh_reader.h"
#include "../support/file_bytes.h"

namespace zol::test {
namespace {

namespace fs = std::filesystem;

fs::path CorpusDir() {
  for (const fs::path& p : {fs::path(ZOL_SOURCE_DIR) / ".." / "shared" / "lzh-corpus", fs::path("/work/shared/lzh-corpus")}) {
    std::error_code ec;
    if (fs::is_directory(p / "archives", ec)) return p;
  }
  return {};
}

std::string ReadAll(const fs::path& p) {
  return zol::test::ReadFileBytes(p);
}

struct Expected {
  std::string name;
  int level = -1;
  long long timestamp = 0;
  bool link = false;  // a symbolic link: the name holds its target too
};

// The entries of an -hdr.txt file: "key: value" lines, entries ended by "--".
std::vector<Expected> ReadExpected(const fs::path& p) {
  std::vector<Expected> out;
  std::istringstream in(ReadAll(p));
  Expected e;
  bool any = false;
  for (std::string line; std::getline(in, line);) {
    if (line == "--") {
      if (any) out.push_back(e);
      e = Expected{};
      any = false;
      continue;
    }
    const size_t colon = line.find(": ");
    const std::string key = line.substr(0, line.find(':'));
    const std::string value = colon == std::string::npos ? "" : line.substr(colon + 2);
    any = true;
    if (key == "filename") e.name = value;
    if (key == "header_level") e.level = std::stoi(value);
    if (key == "timestamp") e.timestamp = std::stoll(value);
    if (key == "symlink_target") e.link = true;
  }
  if (any) out.push_back(e);
  return out;
}

// The stamp fields of a count of seconds in the zone TZ names now.
std::string StampOfSeconds(long long seconds) {
  const std::time_t t = std::time_t(seconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  char text[40];
  std::snprintf(text, sizeof text, "  %02d-%02d-%02d %2d:%02d:%02d", tm.tm_year % 100, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec);
  return text;
}

void SetZone(const char* zone) {
  setenv("TZ", zone, 1);
  tzset();
}

// Names compared as the reference gives them: it shows the all-capital
// names of MS-DOS archivers in small letters.
std::string Folded(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

bool HasUnixTime(const uint8_t* block, int n) {
  int limit;
  const int start = LzhExtStart(block, n, &limit);
  const uint8_t* data;
  int length;
  return start >= 0 && LzhFindExtHeader(block, limit, start, kLzhExtUnixTime, &data, &length);
}

// What the listing's rules do not cover, and why.
const std::map<std::string, const char*> kNotCovered = {
    {"lha_osk_201/h2_subdir.lzh", "its archiver writes level-2 header lengths two bytes short"},
};

bool ShownAsArchive(const fs::path& file, const std::string& bytes) {
  std::string ext = file.extension().string();
  for (char& c : ext) c = char(std::tolower(uint8_t(c)));
  // Programs are listed only with the self-extractor's mark; .COM and other
  // programs are shown as text.
  if (ext == ".exe") return bytes.size() >= 45 && bytes.compare(36, 9, "LHA's SFX") == 0;
  return ext != ".com" && ext != ".run";
}

bool HasControlBytes(const std::string& s) {
  for (char c : s)
    if (uint8_t(c) < 0x20) return true;
  return false;
}

TEST(LzhCorpus, NamesAndStampsAsTheReferenceReadsThem) {
  const fs::path corpus = CorpusDir();
  if (corpus.empty()) GTEST_SKIP() << "no LZH corpus beside the source tree (../shared/lzh-corpus)";
  // The reference turned the MS-DOS words into seconds as local time in
  // the United Kingdom (its summer stamps are an hour earlier in UTC);
  // level 2 counts seconds, shown here in UTC.
  const bool ukZone = fs::exists("/usr/share/zoneinfo/Europe/London");
  if (!ukZone) std::printf("no Europe/London zone: the MS-DOS stamps are not compared\n");
  int archives = 0, entries = 0;
  for (const fs::directory_entry& f : fs::recursive_directory_iterator(corpus / "archives")) {
    if (!f.is_regular_file()) continue;
    const fs::path rel = fs::relative(f.path(), corpus / "archives");
    const fs::path expectedFile = corpus / "expected" / rel.parent_path() / (rel.filename().string() + "-hdr.txt");
    if (!fs::exists(expectedFile)) continue;
    if (kNotCovered.count(rel.string())) continue;
    const std::string bytes = ReadAll(f.path());
    if (!ShownAsArchive(rel, bytes)) continue;
    const std::vector<Expected> expected = ReadExpected(expectedFile);
    LzhBytesSource source(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ASSERT_EQ(LzhOpenSource(&source), kLzhOpened) << rel;
    ++archives;
    size_t i = 0;
    LzhEntry entry;
    for (const uint8_t* block; i < expected.size() && expected[i].level <= 2 && (block = LzhNext(&entry)); ++i) {
      SCOPED_TRACE(rel.string() + " entry " + std::to_string(i));
      ++entries;
      const std::string name(entry.name ? entry.name : "", size_t(entry.nameLength));
      // A symbolic link's name carries its target after "|"; names with
      // control bytes are shown with "?" (and split the reference's lines).
      if (!expected[i].link && !HasControlBytes(name)) {
        EXPECT_EQ(Folded(name), Folded(expected[i].name));
      }
      EXPECT_EQ(entry.level, expected[i].level);
      // Levels 0 and 1 show the MS-DOS words; a reference decoder prefers
      // a Unix time header where there is one.
      // a Unix time header where there is one, and reads the words 0 as 1970.
      // A level-0 header with more than its name (a Unix extended area) and
      // a date of month or day 0 are read otherwise there.
      const bool dosWords = entry.level < 2;
      const int month = entry.date >> 5 & 0x0F, day = entry.date & 0x1F;
      const bool extendedArea = entry.level == 0 && block[kLzhHeaderLength] > kLzhName + block[kLzhNameLength];
      if (dosWords ? ukZone && month >= 1 && month <= 12 && day >= 1 && !extendedArea &&
                         !HasUnixTime(block, kLzhBlockSize)
                   : true) {
        SetZone(dosWords ? "Europe/London" : "UTC");
        char stamp[kListingRowSize];
        FormatEntryStamp(entry, stamp);
        EXPECT_EQ(stamp, StampOfSeconds(expected[i].timestamp));
        SetZone("UTC");
      }
    }
    size_t shown = 0;
    while (shown < expected.size() && expected[shown].level <= 2) ++shown;
    EXPECT_EQ(i, shown) << rel << ": entries listed";
    LzhClose();
  }
  EXPECT_GT(archives, 0);
  std::printf("%d archives, %d entries\n", archives, entries);
}

}  // namespace
}  // namespace zol::test
