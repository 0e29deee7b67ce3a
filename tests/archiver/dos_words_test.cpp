// Started by the launcher, the archiver gets DOS words in Shift-JIS: the
// machine's current directory, 8.3 aliases of long names, a response file
// in CRLF lines. What it stores are the long host names, in Shift-JIS.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "archiver/lzh_archive.h"
#include "archiver_run.h"
#include "platform/dos/dos.h"
#include "platform/memory/machine_state.h"
#include "platform/sjis/sjis.h"

namespace archiver::test {
namespace {

std::string Sjis(const std::string& utf8) {
  std::string out;
  EXPECT_TRUE(platform::Utf8ToSjis(utf8, &out));
  return out;
}

// The 8.3 name the machine shows for the one file matching `pattern`.
std::string ShownName(const std::string& pattern) {
  platform::DosDta dta{};
  EXPECT_EQ(platform::DosFindFirst(pattern.c_str(), 0, &dta), 0) << pattern;
  return dta.name;
}

TEST(ArchiverDosWords, AliasesInTheListAreStoredUnderTheirLongNames) {
  static const bool machine = platform::MachineCreate() == 0;
  ASSERT_TRUE(machine);
  const std::string root = TempDir("dos");
  setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), 1);
  platform::DriveConfigs drives{};
  drives[2].present = true;
  drives[2].host_root = root + "/c";
  WriteFile(root + "/c/work/長いファイル名の報告書.txt", "report");
  WriteFile(root + "/c/work/Mixed Case Name.text", "mixed");
  WriteFile(root + "/c/work/MEMO.TXT", "memo");
  WriteFile(root + "/c/out/.keep", "");
  ASSERT_EQ(platform::DosInstallDrives(drives), 0);
  ASSERT_EQ(platform::DosSetCurrentDrive(2), 0);
  ASSERT_EQ(platform::DosChangeDir("\\WORK"), 0);

  const std::string report = ShownName(Sjis("C:\\WORK\\長*.*"));
  const std::string mixed = ShownName("C:\\WORK\\MI*.*");
  ASSERT_NE(report.find('~'), std::string::npos) << "a long name is seen under an alias";
  WriteFile(root + "/c/LIST.TXT", report + "\r\nC:\\WORK\\" + mixed + "\r\n\r\n");

  Outcome u = RunArchiver(root + "/c/work", {"u", "PACKED", "@C:\\LIST.TXT", "memo.txt"}, true);
  ASSERT_EQ(u.rc, 0) << u.output;
  const std::string archive = ReadFile(root + "/c/work/PACKED.LZH");
  std::vector<ArchiveEntry> entries;
  ASSERT_EQ(ReadArchive(archive, &entries), ArchiveRead::kOk);
  std::vector<std::string> names;
  for (const ArchiveEntry& e : entries) names.push_back(e.header.path);
  EXPECT_EQ(names, (std::vector<std::string>{Sjis("長いファイル名の報告書.txt"), "Mixed Case Name.text", "MEMO.TXT"}));

  ASSERT_EQ(platform::DosChangeDir("\\OUT"), 0);
  Outcome x = RunArchiver(root + "/c/out", {"x", "C:\\WORK\\PACKED"}, true);
  ASSERT_EQ(x.rc, 0) << x.output;
  EXPECT_EQ(ReadFile(root + "/c/out/長いファイル名の報告書.txt"), "report");
  EXPECT_EQ(ReadFile(root + "/c/out/Mixed Case Name.text"), "mixed");
  EXPECT_NE(x.output.find("長いファイル名の報告書.txt"), std::string::npos) << "names are shown in UTF-8";

  // A wildcard, as typed at the DOS prompt.
  Outcome w = RunArchiver(root + "/c/out", {"u", "C:\\ALL", "C:\\WORK\\*.T*"}, true);
  ASSERT_EQ(w.rc, 0) << w.output;
  ASSERT_EQ(ReadArchive(ReadFile(root + "/c/ALL.LZH"), &entries), ArchiveRead::kOk);
  EXPECT_EQ(entries.size(), 3u);
  platform::DosResetProcess();
  RemoveTree(root);
}

}  // namespace
}  // namespace archiver::test
