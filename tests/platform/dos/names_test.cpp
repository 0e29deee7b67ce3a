// 8.3 names of host entries, aliases, case-insensitive and Shift-JIS aware look-up.
#include <algorithm>
#include <cstdio>
#include <map>
#include <unordered_map>

#include "colliding_names.h"
#include "dos_fixture.h"
#include "platform/dos/dir_names.h"
#include "platform/dos/dos_names.h"

namespace platform::testing {
namespace {

bool IsAlias(const std::string& name) { return name.find('~') != std::string::npos; }

TEST_F(DosTest, HostNamesShowAsUpperCase83OrAsAliases) {
  struct Case {
    std::string host;
    std::string shown;  // exact 8.3 name, or "" for "an alias"
  } cases[] = {
      {"README.TXT", "README.TXT"},
      {"readme.md", "README.MD"},
      {"Makefile", "MAKEFILE"},
      {"a_b-c!.x", "A_B-C!.X"},
      {"\xe8\xa1\xa8.txt", S("表.TXT")},  // 表 ends in 5Ch, still one name
      {"\xef\xbd\xb1", S("ｱ")},           // half-width katakana
      {"ｱｲｳｴｵｶｷｸ.ﾃｷｽ", S("ｱｲｳｴｵｶｷｸ.ﾃｷｽ")},  // one byte each in Shift-JIS, three in UTF-8
      {"longfilename.txt", ""},
      {"a.b.c", ""},
      {"my file.txt", ""},
      {"name.html", ""},
      {".bashrc", ""},
      {"smile\xf0\x9f\x98\x80.txt", ""},  // outside CP932
      {"bad\xff\xfe.txt", ""},           // not UTF-8
      {"tab\tname", ""},
      {"back\\slash", ""},
      {"name.", ""},
  };
  for (auto& c : cases) Write(C(c.host), "x");
  std::set<std::string> shown = NameSet("C:\\*.*", 0x37);
  for (auto& c : cases) {
    std::string alias = dosimpl::AliasName(dosimpl::AliasPartsOf(c.host), 1);
    if (c.shown.empty()) {
      EXPECT_TRUE(shown.count(alias)) << c.host << " -> " << alias;
      std::string sjis;
      EXPECT_FALSE(dosimpl::HostNameAs83(c.host, &sjis)) << c.host;
    } else {
      EXPECT_TRUE(shown.count(c.shown)) << c.host;
    }
  }
  EXPECT_EQ(shown.size(), std::size(cases));
}

// The one pass over an ASCII name against the general way (conversion,
// fields, case): every name of up to four characters over bytes that decide
// (dots, letters of both cases, a digit, allowed and refused signs), and the
// lengths around the 8 and 3 limits.
TEST(AsciiNames, TheOnePassAgreesWithTheGeneralWay) {
  const std::string alphabet = ".aZ5~ \\*+\x7f";
  std::vector<std::string> names = {"", "ABCDEFGH", "ABCDEFGHI", "ABCDEFGH.TXT", "ABCDEFGH.TEXT", "A.B.C",
                                    "abcdefgh.txt", "AbcdefgH.tXt", ".TXT", "TXT.", "README", "a.bc$"};
  std::vector<std::string> level = {""};
  for (int len = 1; len <= 4; ++len) {
    std::vector<std::string> next;
    for (const std::string& n : level)
      for (char c : alphabet) next.push_back(n + c);
    names.insert(names.end(), next.begin(), next.end());
    level = std::move(next);
  }
  for (const std::string& host : names) {
    std::string sjis, upper;
    int rank = -1;
    ASSERT_TRUE(dosimpl::AsciiHostNameAs83(host, &upper, &rank)) << host;
    if (!dosimpl::HostNameAs83(host, &sjis)) {
      EXPECT_EQ(upper, "") << "[" << host << "] is no 8.3 name";
      continue;
    }
    const std::string want = dosimpl::UpperSjis(sjis);
    EXPECT_EQ(upper, want) << host;
    EXPECT_EQ(rank, sjis == want ? 0 : sjis == dosimpl::LowerSjis(want) ? 1 : 2) << host;
  }
  // Not ASCII: the general way, also past a byte or a length that already
  // rules the name out as its own 8.3 name.
  for (const char* host : {"caf\xC3\xA9.txt", "a b\xC3\xA9", "a.b.\xC3\xA9", "averyverylongname\xC3\xA9"}) {
    std::string upper = "kept";
    int rank = 7;
    EXPECT_FALSE(dosimpl::AsciiHostNameAs83(host, &upper, &rank)) << host;
    EXPECT_EQ(upper, "kept") << host;
  }
}

TEST_F(DosTest, AliasesKeepTheRecognisablePartsOfTheName) {
  struct Case { const char* host; const char* prefix; const char* ext; } cases[] = {
      {"longfilename.txt", "LO", ".TXT"}, {"a.b.c", "AB", ".C"},     {".bashrc", "BA", ""},
      {"my file.html", "MY", ".HTM"},     {"tab\tname", "TA", ""},   {"x+y=z.c", "X_", ".C"},
  };
  for (auto& c : cases) {
    std::string a = dosimpl::AliasName(dosimpl::AliasPartsOf(c.host), 1);
    EXPECT_EQ(a.substr(0, 2), c.prefix) << c.host;
    EXPECT_EQ(a.substr(6, 2), "~1") << a;
    EXPECT_EQ(a.substr(8), c.ext) << a;
  }
  // Japanese names keep a whole first character.
  std::string j = dosimpl::AliasName(dosimpl::AliasPartsOf("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae\xe9\x95\xb7\xe3\x81\x84\xe5\x90\x8d\xe5\x89\x8d.txt"), 1);
  EXPECT_EQ(j.substr(0, 2), S("日"));
}

TEST_F(DosTest, AliasesAreTheSameInEveryDirectoryAndEveryOrder) {
  Write(C("longfilename.txt"), "1");
  fs::create_directories(C("sub"));
  for (int i = 0; i < 30; ++i) Write(C("sub/other" + std::to_string(i) + "longname.txt"), "x");
  Write(C("sub/longfilename.txt"), "22");
  std::string top, below;
  for (auto& n : Names("C:\\*.TXT", 0)) top = n;
  ASSERT_TRUE(IsAlias(top));
  EXPECT_EQ(Entry("C:\\SUB\\" + top).size, 2u);  // the same alias names the same long name below
  // Computing the names of one listing in two orders gives the same names.
  dosimpl::HostItems items = {{"Report 2023.txt", 0}, {"report 2023.txt", 0}, {"REPORT~1.TXT", 0},
                              {"a.txt", 0}, {"A.TXT", 0}};
  dosimpl::DirNames one, two;
  dosimpl::ComputeNames(items, &one);
  std::reverse(items.begin(), items.end());
  dosimpl::ComputeNames(items, &two);
  for (auto& e : one.entries) {
    auto it = std::find_if(two.entries.begin(), two.entries.end(), [&](auto& x) { return x.host == e.host; });
    EXPECT_EQ(it->dos, e.dos) << e.host;
  }
}

TEST_F(DosTest, ThousandsOfCollidingAliasesAreValidUniqueAndNameTheirOwnFile) {
  std::vector<std::string> hosts = CollidingNames(10000);
  const dosimpl::AliasParts parts = dosimpl::AliasPartsOf(hosts[0]);
  for (auto& h : hosts) ASSERT_EQ(dosimpl::AliasPartsOf(h).hash, parts.hash) << h;
  for (auto& h : hosts) Write(C(h), h);
  AgeDirectory(C());
  std::vector<std::string> shown = Names("C:\\*.*", 0);
  ASSERT_EQ(shown.size(), hosts.size());
  std::map<std::string, std::string> host_of;  // alias -> the file it opens
  for (auto& alias : shown) {
    std::string canon;
    ASSERT_TRUE(dosimpl::CanonicalComponent(alias, false, &canon)) << alias;
    ASSERT_EQ(canon, alias) << "not a whole 8.3 name";
    uint16_t h, n;
    char buf[128];
    ASSERT_EQ(DosOpen(("C:\\" + alias).c_str(), kOpenRead, &h), 0) << alias;
    ASSERT_EQ(DosRead(h, buf, sizeof buf, &n), 0);
    DosClose(h);
    ASSERT_TRUE(host_of.emplace(alias, std::string(buf, n)).second) << alias << " shown twice";
  }
  std::set<std::string> opened;
  for (auto& [alias, host] : host_of) opened.insert(host);
  EXPECT_EQ(opened.size(), hosts.size());
  // The aliases numbered so far (tree files and histories hold them) keep
  // their names: collisions count in the order of the long names.
  std::sort(hosts.begin(), hosts.end());
  char hash[5];
  std::snprintf(hash, sizeof hash, "%04X", parts.hash);
  const std::pair<std::string, size_t> kept[] = {{"CO" + std::string(hash) + "~1.TXT", 0},
                                                 {"C" + std::string(hash) + "~10.TXT", 9},
                                                 {std::string(hash) + "~999.TXT", 998}};
  for (auto& [alias, index] : kept) EXPECT_EQ(host_of[alias], hosts[index]) << alias;
  // Deleting by a shown alias removes the file shown, past the thousandth too
  // (the last one first: collisions are counted again once a name goes).
  std::map<std::string, std::string> alias_of;
  for (auto& [alias, host] : host_of) alias_of[host] = alias;
  for (size_t index : {size_t(9999), size_t(999)}) {
    ASSERT_EQ(DosDelete(("C:\\" + alias_of[hosts[index]]).c_str()), 0) << alias_of[hosts[index]];
    EXPECT_FALSE(fs::exists(C(hosts[index]))) << alias_of[hosts[index]];
  }
  EXPECT_EQ(size_t(std::distance(fs::directory_iterator(C()), fs::directory_iterator())), hosts.size() - 2);
}

TEST_F(DosTest, NamesDifferingOnlyByCaseGetOneNameEachAndStayReachable) {
  Write(C("a.txt"), "lower");
  Write(C("A.TXT"), "upper");
  Write(C("A.txt"), "mixed");
  std::vector<std::string> names = Names("C:\\*.*", 0);
  ASSERT_EQ(names.size(), 3u);
  std::set<std::string> set(names.begin(), names.end());
  EXPECT_EQ(set.size(), 3u);
  EXPECT_TRUE(set.count("A.TXT"));
  uint16_t h, n;
  char buf[8] = {};
  ASSERT_EQ(DosOpen("C:\\a.txt", kOpenRead, &h), 0);  // look-up is case-insensitive: the upper-case file wins
  ASSERT_EQ(DosRead(h, buf, 7, &n), 0);
  EXPECT_EQ(std::string(buf, n), "upper");
  DosClose(h);
  for (auto& name : set) {
    if (name == "A.TXT") continue;
    ASSERT_EQ(DosOpen(("C:\\" + name).c_str(), kOpenRead, &h), 0) << name;
    ASSERT_EQ(DosRead(h, buf, 7, &n), 0);
    EXPECT_TRUE(std::string(buf, n) == "lower" || std::string(buf, n) == "mixed");
    DosClose(h);
  }
}

TEST_F(DosTest, LowerCaseHostNamesKeepTheirSpellingWhenOpened) {
  fs::create_directories(C("docs"));
  Write(C("docs/notes.txt"), "hello");
  uint16_t h, n;
  char buf[8];
  ASSERT_EQ(DosOpen("C:\\DOCS\\NOTES.TXT", kOpenReadWrite, &h), 0);
  ASSERT_EQ(DosWrite(h, "J", 1, &n), 0);
  DosClose(h);
  EXPECT_EQ(Read(C("docs/notes.txt")), "Jello");
  EXPECT_FALSE(fs::exists(C("DOCS")));
  ASSERT_EQ(DosOpen("c:\\Docs\\Notes.Txt", kOpenRead, &h), 0);
  ASSERT_EQ(DosRead(h, buf, 5, &n), 0);
  DosClose(h);
  EXPECT_EQ(std::string(buf, n), "Jello");
}

TEST_F(DosTest, PathsWithTrailByte5CAreParsedAsOneName) {
  // 表 is 95h 5Ch, ソ is 83h 5Ch: neither splits a path.
  fs::create_directories(C("\xe8\xa1\xa8/\xe3\x82\xbd"));
  Write(C("\xe8\xa1\xa8/\xe3\x82\xbd/file.txt"), "deep");
  std::string path = "C:\\" + S("表") + "\\" + S("ソ") + "\\FILE.TXT";
  EXPECT_EQ(Entry(path).size, 4u);
  ASSERT_EQ(DosChangeDir(("C:\\" + S("表") + "\\" + S("ソ")).c_str()), 0);
  char cwd[64];
  ASSERT_EQ(DosGetCurrentDir(3, cwd), 0);
  EXPECT_EQ(std::string(cwd), S("表") + "\\" + S("ソ"));
  EXPECT_EQ(Entry("FILE.TXT").size, 4u);
}

TEST_F(DosTest, NamesAreCutAsMsDosCutsThem) {
  struct Case { const char* in; const char* canon; bool ok; } cases[] = {
      {"readme.txt", "README.TXT", true},   {"LONGFILENAME.TEXT", "LONGFILE.TEX", true},
      {"NAME.", "NAME", true},              {"a.b.c", "", false},
      {"", "", false},                      {".ext", "", false},
      {"sp ace", "", false},                {"wild*.txt", "", false},
      {"plus+.txt", "", false},
  };
  for (auto& c : cases) {
    std::string canon;
    EXPECT_EQ(dosimpl::CanonicalComponent(c.in, false, &canon), c.ok) << c.in;
    if (c.ok) {
      EXPECT_EQ(canon, c.canon);
    }
  }
  // A double-byte character is never cut in half: 7 bytes + 2 would exceed 8.
  std::string canon;
  ASSERT_TRUE(dosimpl::CanonicalComponent("ABCDEFG" + S("表"), false, &canon));
  EXPECT_EQ(canon, "ABCDEFG");
}

TEST_F(DosTest, ANewFileCreatedUnderAnAliasTakesTheLongName) {
  Write(C("Quarterly Report.xlsx"), "numbers");
  std::string alias = Names("C:\\*.*", 0).at(0);
  ASSERT_TRUE(IsAlias(alias));
  uint16_t h, n;
  ASSERT_EQ(DosCreate(("D:\\" + alias).c_str(), 0, &h), 0);
  ASSERT_EQ(DosWrite(h, "copy", 4, &n), 0);
  DosClose(h);
  EXPECT_EQ(Read(D("Quarterly Report.xlsx")), "copy");
  EXPECT_EQ(Names("D:\\*.*", 0), std::vector<std::string>{alias});
  // Renames and new directories take it too; names the layer never made stay as given.
  ASSERT_EQ(DosMakeDir("D:\\SORT"), 0);
  ASSERT_EQ(DosRename(("D:\\" + alias).c_str(), ("D:\\SORT\\" + alias).c_str()), 0);
  EXPECT_TRUE(fs::exists(D("SORT/Quarterly Report.xlsx")));
  ASSERT_EQ(DosCreate("D:\\new.txt", 0, &h), 0);
  DosClose(h);
  EXPECT_TRUE(fs::exists(D("new.txt")));
}

}  // namespace
}  // namespace platform::testing
