// The names of a remembered listing followed across arrivals, departures and
// replacements must be exactly those a fresh naming of the listing gives.
#include <dirent.h>

#include <map>

#include "colliding_names.h"
#include "dos_fixture.h"
#include "platform/dos/dir_names.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/name_edits.h"

namespace platform::testing {
namespace {

using dosimpl::DirNames;

// host -> (8.3 name, type); checks that the look-up map agrees with the entries.
std::map<std::string, std::pair<std::string, int>> Shown(const DirNames& n) {
  std::map<std::string, std::pair<std::string, int>> out;
  size_t named = 0;
  for (uint32_t i = 0; i < n.entries.size(); ++i) {
    const auto& e = n.entries[i];
    EXPECT_TRUE(out.emplace(e.host, std::make_pair(e.dos, int(e.d_type))).second) << e.host << " listed twice";
    if (e.dos.empty()) continue;
    ++named;
    auto it = n.by_dos.find(e.dos);
    EXPECT_TRUE(it != n.by_dos.end() && it->second == i) << e.host << " as " << e.dos.str();
  }
  EXPECT_EQ(n.by_dos.size(), named);
  return out;
}

std::string HostOfAlias(const std::string& long_name, int number) {
  return dosimpl::SjisToHostName(dosimpl::AliasName(dosimpl::AliasPartsOf(long_name), number));
}

std::vector<std::string> Pool() {
  std::vector<std::string> pool = {
      "PLAIN.TXT", "plain.txt", "Plain.txt", "pLAIN.TXT",  // four spellings of one 8.3 name
      "a long name.txt", "a long name too.txt", "another long name.txt", ".hidden", "name.", "my file.html",
      "表.txt", "表.TXT", "日本語の長い名前.txt", "日本語の別の名前.txt", "日本語の長い名前.TXT",
      "__tree__.zol", "__TREE__.ZOL",  // a root work file's name
  };
  // Host names spelled as the aliases long names of the pool take.
  for (const char* long_name : {"a long name.txt", "日本語の長い名前.txt"})
    for (int k : {1, 2}) pool.push_back(HostOfAlias(long_name, k));
  // Twelve long names of one alias family (numbers past ~9 are shared with
  // other families), and a host name spelled as its ~10.
  const std::vector<std::string> family = CollidingNames(12);
  pool.insert(pool.end(), family.begin(), family.end());
  pool.push_back(HostOfAlias(family[0], 10));
  pool.push_back(HostOfAlias(family[0], 2));
  return pool;
}

TEST(NameEdits, FollowedNamesAreThoseOfAFreshNaming) {
  const std::vector<std::string> pool = Pool();
  for (const bool reserved : {false, true}) {
    SCOPED_TRACE(reserved ? "a drive's root" : "a directory");
    std::map<std::string, uint8_t> present;  // what the directory holds
    for (size_t i = 0; i < pool.size(); i += 2) present[pool[i]] = DT_REG;
    auto fresh = [&] {
      dosimpl::HostItems items(present.rbegin(), present.rend());
      DirNames n;
      dosimpl::ComputeNames(items, &n, reserved);
      return n;
    };
    DirNames followed = fresh();
    uint32_t seed = 12345;
    int far = 0;
    for (int step = 0; step < 1500; ++step) {
      seed = seed * 1103515245u + 12345u;
      const std::string& host = pool[(seed >> 8) % pool.size()];
      std::string what;
      if (!present.count(host)) {
        what = "arrives";
        present[host] = (seed >> 4) % 3 ? DT_REG : DT_DIR;
        dosimpl::AddName(&followed, host, present[host], reserved);
      } else if ((seed >> 20) % 4 == 0) {
        what = "is replaced";
        present[host] = DT_LNK;
        EXPECT_TRUE(dosimpl::RetypeName(&followed, host, DT_LNK, reserved));
      } else {
        what = "leaves";
        present.erase(host);
        EXPECT_TRUE(dosimpl::RemoveName(&followed, host, reserved));
      }
      SCOPED_TRACE("step " + std::to_string(step) + ": " + host + " " + what);
      for (const auto& e : followed.entries) {
        std::string long_name;
        if (e.aliased && !e.dos.empty()) {
          EXPECT_TRUE(dosimpl::LongNameOfAlias(e.dos, &long_name) && long_name == e.host) << e.dos.str();
        }
      }
      const DirNames now = fresh();
      far += now.far_aliases;
      ASSERT_EQ(Shown(followed), Shown(now));
    }
    EXPECT_FALSE(dosimpl::RemoveName(&followed, "never listed", reserved));
    // Both ways of following were taken: within a family, and across the listing.
    EXPECT_GT(far, 0);
    EXPECT_LT(far, 1500);
  }
}

}  // namespace
}  // namespace platform::testing
