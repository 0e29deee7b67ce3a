// Archives made by real archivers over thirty years: what ours extracts from
// their -lh0- and -lh5- entries has the lengths, CRCs and time stamps listed
// beside them; the hostile ones of regression/ write nothing outside.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "archiver/crc16.h"
#include "archiver_run.h"

namespace archiver::test {
namespace {
namespace fs = std::filesystem;

struct Listed {
  std::map<std::string, std::string> fields;
  const std::string& operator[](const std::string& k) { return fields[k]; }
};

// An -hdr.txt file: "key: value" lines, entries divided by "--".
std::vector<Listed> ReadListing(const std::string& path) {
  std::vector<Listed> out(1);
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line == "--") {
      out.emplace_back();
      continue;
    }
    const size_t colon = line.find(": ");
    if (colon != std::string::npos) out.back().fields[line.substr(0, colon)] = line.substr(colon + 2);
  }
  if (out.back().fields.empty()) out.pop_back();
  return out;
}

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(uint8_t(c)));
  return s;
}

// The extracted file for a listed path, whose case the listing may have lowered.
std::string FindExtracted(const std::string& dir, const std::string& rel) {
  std::string at = dir;
  size_t start = 0;
  while (start < rel.size()) {
    size_t end = rel.find('/', start);
    if (end == std::string::npos) end = rel.size();
    const std::string want = Lower(rel.substr(start, end - start));
    std::string found;
    for (const std::string& n : Names(at))
      if (Lower(n) == want) found = n;
    if (found.empty()) return {};
    at += "/" + found;
    start = end + 1;
  }
  return at;
}

bool Refused(Listed& e) {
  const std::string path = e["path"] + e["filename"];
  return !e["symlink_target"].empty() || path.starts_with("/") || path.find("..") != std::string::npos;
}

// An entry below a name the archive holds as a file (OS/2 keeps a
// directory's extended attributes so) cannot be extracted: the file is there first.
bool UnderAFile(std::vector<Listed>& entries, Listed& e) {
  const std::string rel = Lower(e["path"] + e["filename"]);
  for (Listed& other : entries)
    if (other["compress_method"] != "-lhd-" && rel.starts_with(Lower(other["path"] + other["filename"]) + "/"))
      return true;
  return false;
}

constexpr uint64_t kLargestExtracted = 64 << 20;

TEST(ArchiverCorpus, StoredAndLh5EntriesExtractToTheirListedLengthsCrcsAndStamps) {
  const std::string corpus = CorpusDir();
  if (corpus.empty()) GTEST_SKIP() << "no LZH corpus at ../shared/lzh-corpus";
  // MS-DOS stamps are local time, and the listings were made in London's;
  // level 2 keeps Unix seconds, the same in every zone.
  const bool london = fs::exists("/usr/share/zoneinfo/Europe/London");
  setenv("TZ", "Europe/London", 1);
  size_t checked = 0;
  for (const auto& maker : fs::directory_iterator(corpus + "/expected")) {
    for (const auto& listing : fs::directory_iterator(maker.path())) {
      const std::string file = listing.path().filename().string();
      if (!file.ends_with("-hdr.txt")) continue;
      if (file == "truncated.lzh-hdr.txt") continue;  // cut inside its data: see below
      const std::string archive =
          corpus + "/archives/" + maker.path().filename().string() + "/" + file.substr(0, file.size() - 8);
      std::vector<Listed> entries = ReadListing(listing.path());
      bool wanted = false, huge = false;
      for (Listed& e : entries) {
        wanted |= e["compress_method"] == "-lh0-" || e["compress_method"] == "-lh5-";
        huge |= std::stoull(e["length"]) > kLargestExtracted;
      }
      if (!wanted) continue;
      SCOPED_TRACE(archive);
      if (huge) {
        // Listed only: its sizes beyond 32 bits must be read right.
        const Outcome l = RunArchiver(corpus, {"l", archive});
        for (Listed& e : entries) EXPECT_NE(l.output.find(e["length"] + " "), std::string::npos) << l.output;
        continue;
      }
      const std::string out = TempDir("corpus");
      const Outcome x = RunArchiver(out, {"x", archive});
      std::set<std::string> seen;
      for (Listed& e : entries) {
        const std::string method = e["compress_method"];
        const std::string rel = e["path"] + e["filename"];
        if (e["header_level"] == "3") continue;  // not read by ours
        if ((method != "-lh0-" && method != "-lh5-") || Refused(e) || !seen.insert(Lower(rel)).second) continue;
        if (UnderAFile(entries, e)) continue;
        SCOPED_TRACE(rel);
        const std::string got = FindExtracted(out, rel);
        ASSERT_FALSE(got.empty()) << x.output;
        const std::string bytes = ReadFile(got);
        EXPECT_EQ(std::to_string(bytes.size()), e["length"]);
        char crc[8];
        std::snprintf(crc, sizeof crc, "%04x", Crc16(bytes));
        EXPECT_EQ(crc, e["crc"]);
        struct stat st;
        ASSERT_EQ(stat(got.c_str(), &st), 0);
        // OS-9's level-0 extension (a time of its own) is not read: its DOS stamp stands.
        const bool os9_level0 = e["header_level"] == "0" && e["os_type"] == "75 ('K')";
        if ((london || e["header_level"] == "2") && !os9_level0) {
          EXPECT_EQ(std::to_string(st.st_mtime), e["timestamp"]);
        }
        ++checked;
      }
      RemoveTree(out);
    }
  }
  unsetenv("TZ");
  EXPECT_GT(checked, 0u) << "the corpus held no -lh0- or -lh5- entries";
}

// Each hostile archive: what the output must name, and what must be there
// afterwards (all of it inside the directory extracted into).
TEST(ArchiverCorpus, HostileArchivesWriteNothingOutsideAndMakeNoLinks) {
  const std::string corpus = CorpusDir();
  if (corpus.empty()) GTEST_SKIP() << "no LZH corpus at ../shared/lzh-corpus";
  const struct {
    const char* archive;
    std::vector<std::string> named;
    std::vector<std::string> made;  // every entry below the directory, in order
  } cases[] = {
      {"regression/abspath.lzh", {"/tmp/absolute_path.txt: refused: an absolute path"}, {}},
      {"regression/dotdot.lzh",
       {"../evil1.txt: refused: the path climbs out", "foo/../../evil2.txt: refused: the path climbs out"},
       {}},
      {"regression/symlink1.lzh", {"foo.txt|bar.txt: refused: a symbolic link"}, {"foo.txt"}},
      {"regression/symlink2.lzh", {"etc|../../etc: refused: a symbolic link"}, {"etc", "etc/passwd"}},
      {"regression/symlink3.lzh", {"etc|/tmp: refused: a symbolic link"}, {"etc", "etc/passwd"}},
      {"regression/badterm.lzh", {"/tmp/?]2;malicious??: refused"}, {}},
      {"lha_unix114i/h0_symlink.lzh", {"symlink|target: refused: a symbolic link"}, {}},
      {"lha_unix114i/h1_symlink3.lzh", {"subdir/symlink|/absolute/path: refused: a symbolic link"}, {}},
      {"lha_unix114i/h2_symlink2.lzh", {"symlink|path/to/target: refused: a symbolic link"}, {}},
  };
  const std::string outer = TempDir("hostile");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.archive);
    const std::string out = outer + "/in";
    fs::create_directory(out);
    const Outcome x = RunArchiver(out, {"x", corpus + "/archives/" + c.archive});
    EXPECT_EQ(x.rc, c.made.empty() ? 2 : 1) << x.output;
    for (const std::string& n : c.named) EXPECT_NE(x.output.find(n), std::string::npos) << x.output;
    EXPECT_EQ(x.output.find('\x1b'), std::string::npos) << "a name's escape reached the terminal";
    std::vector<std::string> made;
    for (auto it = fs::recursive_directory_iterator(out); it != fs::recursive_directory_iterator(); ++it) {
      EXPECT_FALSE(it->is_symlink()) << it->path();
      made.push_back(fs::relative(it->path(), out).string());
    }
    std::sort(made.begin(), made.end());
    EXPECT_EQ(made, c.made);
    EXPECT_EQ(Names(outer), std::vector<std::string>{"in"});
    RemoveTree(out);
  }
  EXPECT_FALSE(Exists("/tmp/absolute_path.txt"));
  RemoveTree(outer);
}

TEST(ArchiverCorpus, ATruncatedArchiveLeavesNoHalfFile) {
  const std::string corpus = CorpusDir();
  if (corpus.empty()) GTEST_SKIP() << "no LZH corpus at ../shared/lzh-corpus";
  const std::string out = TempDir("truncated");
  const Outcome x = RunArchiver(out, {"x", corpus + "/archives/regression/truncated.lzh"});
  EXPECT_EQ(x.rc, 2);
  EXPECT_NE(x.output.find("GPL-2: CRC error, not extracted"), std::string::npos) << x.output;
  EXPECT_NE(x.output.find("truncated.lzh: damaged or cut short"), std::string::npos) << x.output;
  EXPECT_TRUE(Names(out).empty());
  RemoveTree(out);
}

}  // namespace
}  // namespace archiver::test
