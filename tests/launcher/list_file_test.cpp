// The list file in a command list: "@" with the __TEMP__.ZOL that the list
// deletes at its end becomes, for host programs, one argument per line of
// it; any other "@" word, and every word for the machine's own programs,
// stays as it is. And the editor of a machine where neither VISUAL nor
// EDITOR is set.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "launcher_harness.h"
#include "platform/dos/dos.h"
#include "platform/memory/machine_state.h"
#include "platform/sjis/sjis.h"

namespace launcher_test {
namespace {

class ListFile : public LauncherWorld {
 protected:
  using Args = std::vector<std::string>;
  Finished RunList(const std::vector<std::string>& lines, const std::map<std::string, std::string>& env = {}) {
    std::string step = "request -2\n";
    for (const std::string& l : lines) step += "line " + l + "\n";
    Step(1, step);
    return Launch({}, env);
  }
  std::vector<Args> Argvs() {
    std::vector<Args> out;
    for (auto& d : Dumps()) out.push_back(Args(d.begin() + 1, d.end()));
    return out;
  }
};

TEST_F(ListFile, TheListFileOfTheListBecomesTheNamesInIt) {
  ASSERT_EQ(mkdir((drive_ + "/TMP").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((drive_ + "/SUB").c_str(), 0755), 0);
  WriteFile(drive_ + "/A.TXT", "a");
  WriteFile(drive_ + "/SUB/B.TXT", "b");
  const std::string list = "A.TXT\r\nSUB\\B.TXT\r\n\\SUB\\NEW.TXT\r\n";
  WriteFile(drive_ + "/TMP/__TEMP__.ZOL", list);
  WriteFile(drive_ + "/TMP/OTHER.ZOL", list);
  Finished f = RunList({"argdump a @C:\\TMP\\__TEMP__.ZOL z", "ARGDUMP @C:\\TMP\\__TEMP__.ZOL",
                        "argdump @C:\\TMP\\OTHER.ZOL", "del C:\\TMP\\__TEMP__.ZOL"});
  EXPECT_EQ(f.ExitCode(), 0) << f.err;
  EXPECT_EQ(Argvs(), (std::vector<Args>{
                         {"argdump", "a", "A.TXT", drive_ + "/SUB/B.TXT", drive_ + "/SUB/NEW.TXT", "z"},
                         {"Z:\\ARGDUMP.EXE", "@C:\\TMP\\__TEMP__.ZOL"},
                         {"argdump", "@C:\\TMP\\OTHER.ZOL"},
                     }));
  EXPECT_FALSE(std::filesystem::exists(drive_ + "/TMP/__TEMP__.ZOL"));

  // A list that does not delete it has no list file: the word stays.
  std::remove((fx_ + "/count").c_str());
  std::remove(argdump_out_.c_str());
  WriteFile(drive_ + "/TMP/__TEMP__.ZOL", list);
  f = RunList({"argdump @C:\\TMP\\__TEMP__.ZOL"});
  EXPECT_EQ(f.ExitCode(), 0) << f.err;
  EXPECT_EQ(Argvs(), (std::vector<Args>{{"argdump", "@C:\\TMP\\__TEMP__.ZOL"}}));
}

TEST_F(ListFile, EditWithoutVisualOrEditorTakesAnEditorThatIsThere) {
  const std::string only = root_ + "/only", both = root_ + "/both", none = root_ + "/none";
  for (const std::string& d : {only, both, none}) ASSERT_EQ(mkdir(d.c_str(), 0755), 0);
  ASSERT_EQ(symlink(ARGDUMP_EXE, (only + "/editor").c_str()), 0);
  ASSERT_EQ(symlink(ARGDUMP_EXE, (both + "/nano").c_str()), 0);
  ASSERT_EQ(symlink(ARGDUMP_EXE, (both + "/vi").c_str()), 0);
  WriteFile(drive_ + "/A.TXT", "a");
  struct Case {
    std::string path;
    std::string editor;  // "" none
  } cases[] = {{only, only + "/editor"}, {both, both + "/vi"}, {none, ""}};
  size_t runs = 0;
  for (const Case& c : cases) {
    std::remove((fx_ + "/count").c_str());
    Finished f = RunList({"edit A.TXT"}, {{"PATH", c.path}});
    EXPECT_EQ(f.ExitCode(), 0) << f.err;
    auto got = Argvs();
    if (c.editor.empty()) {
      EXPECT_EQ(got.size(), runs);
      EXPECT_NE(f.err.find("エディタが見つかりません"), std::string::npos) << f.err;
      continue;
    }
    ASSERT_EQ(got.size(), ++runs) << c.path;
    EXPECT_EQ(got.back(), (Args{c.editor, "A.TXT"})) << c.path;
  }
}

}  // namespace
}  // namespace launcher_test
