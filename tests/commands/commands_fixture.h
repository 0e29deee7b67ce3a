// The world of the command tests: drive A: with
//
//   A:\ROOT.TXT
//   A:\P\Q\  A$B.TXT MEMO.TXT NOEXT README.TXT   (the panel's directory)
//   A:\P\Q\S\S1.TXT
//   A:\P\R\  R1.TXT R2.DOC
//
// the file pane on A:\P\Q sorted by name, marks made in any directory, and
// the command list read back from the LauncherBlock as the launcher sees it.
#pragma once
#include <string>
#include <vector>

#include "../core/loop/loop_fixture.h"
#include "commands/commands.h"
#include "common/configblock.h"
#include "core/paths.h"
#include "dialogs/catalogue.h"
#include "panel/marks.h"
#include "tree/sort.h"

namespace zol {

class CommandsTest : public LoopTest {
 protected:
  void SetUp() override {
    LoopTest::SetUp();
    MakeFiles('A', "", {"ROOT.TXT"});
    MakeFiles('A', "P/Q", {"MEMO.TXT", "README.TXT", "NOEXT", "A$B.TXT"});
    MakeFiles('A', "P/Q/S", {"S1.TXT"});
    MakeFiles('A', "P/R", {"R1.TXT", "R2.DOC"});
    Cfg().SortKey[0] = kSortName;
  }

  // The loop started in `dir` with `keys` (then quit), as the user leaves it.
  void Enter(const char* dir, const std::string& keys = "RIGHT") {
    // A run handed over with a key's SHIFT still down leaves it held.
    platform::KbdReleaseAll();
    platform::KbdSetShift(0);
    uint8_t first = StartRun(32767, dir);
    RunScript(keys, first);
    QuittingTypist::Reset();
  }

  // Marks `names` of directory `dir` (a node of its own for each directory),
  // then back to the panel's directory and its file list.
  void MarkIn(const char* dir, const std::vector<std::string>& names) {
    std::string back = g_Panel.currentPath;
    const int16_t savedRow = g_SavedTreeRow;
    ASSERT_EQ(platform::DosSetCurrentDrive(dir[0] - 'A'), 0);
    ASSERT_EQ(platform::DosChangeDir(dir), 0) << dir;
    ReadCurrentPath(g_Panel.currentPath);
    g_SavedTreeRow = int16_t(100 + nextNode_++);
    ReadFileList(g_Panel.filePattern, Cfg().Attribute);
    for (const std::string& n : names) {
      int16_t e = FindEntryByName(n.c_str());
      ASSERT_EQ(std::string(EntryAt(e).name), n);
      ASSERT_EQ(ToggleMark(e), kMarkDone) << n;
    }
    ASSERT_EQ(platform::DosSetCurrentDrive(back[0] - 'A'), 0);
    ASSERT_EQ(platform::DosChangeDir(back.c_str()), 0);
    ReadCurrentPath(g_Panel.currentPath);
    g_SavedTreeRow = savedRow;
    ReadFileList(g_Panel.filePattern, Cfg().Attribute);
  }
  void MarkThree() {
    MarkIn("A:\\P\\R", {"R1.TXT"});
    MarkIn("A:\\P\\Q\\S", {"S1.TXT"});
    MarkIn("A:\\", {"ROOT.TXT"});
  }

  // Public for the tables of cases, which check through them.
 public:
  // The template expanded with keys for its dialogs (the typist's ESC
  // answers any dialog the keys leave open).
  int16_t Build(const std::string& templ, const std::string& keys = "", int16_t pane = kFilePane, int16_t row = -1) {
    std::snprintf(CommandLine(), kCommandLineChars + 1, "%s", templ.c_str());
    std::string error;
    source_ = platform::KeyScriptSource::FromText(keys, &error);
    EXPECT_TRUE(source_) << error;
    platform::KbdSetSource(source_.get());
    const int16_t r = BuildCommandList(pane, row < 0 ? g_Loop.cursorRow : row);
    platform::KbdSetSource(nullptr);
    return r;
  }

  // The command list in the block (conventional memory), up to its empty line.
  static std::vector<std::string> List() {
    std::vector<std::string> lines;
    const char* p = reinterpret_cast<const char*>(ConvBlock()) + LauncherCommandListOff(Cfg().TextBackup);
    const char* end = reinterpret_cast<const char*>(ConvBlock()) + kLbMinSize;
    while (p < end && *p) {
      lines.emplace_back(p);
      p += lines.back().size() + 1;
    }
    return lines;
  }
  // A list that no expansion makes: what a refused one leaves in place.
  static void ClearList() {
    char* list = reinterpret_cast<char*>(ConvBlock()) + LauncherCommandListOff(Cfg().TextBackup);
    std::memset(list, 0x7E, 16);
    list[16] = list[17] = 0;
  }

  int nextNode_ = 0;
};

// Lines as one text for messages.
inline std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += "[" + l + "]";
  return out;
}

}  // namespace zol
