// The token table, the cutting into pieces and the limits, on the files of
// the fixture: lines as the launcher will read them.
#include "commands_fixture.h"

namespace zol {
namespace {

using Expansion = CommandsTest;
using Lines = std::vector<std::string>;

struct Case {
  const char* templ;
  Lines lines;
};

void ExpectCases(CommandsTest* t, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(t->Build(c.templ), kListBuilt) << c.templ;
    EXPECT_EQ(Joined(CommandsTest::List()), Joined(c.lines)) << c.templ;
  }
}

TEST_F(Expansion, TheCursorFileAndTheDirectories) {
  Enter("A:\\P\\Q", "RIGHT DOWN");  // A$B.TXT, MEMO.TXT, NOEXT, README.TXT: MEMO.TXT
  ASSERT_EQ(CursorFileName(), "MEMO.TXT");
  ExpectCases(this, {
      {"v $c", {"v A:\\P\\Q\\MEMO.TXT"}},
      {"v $C$!", {"v A:\\P\\Q\\MEMO.TXTMEMO.TXT"}},
      {"v $b.bak $&", {"v MEMO.bak MEMO.TXT"}},
      {"v $d $D", {"v A:\\P\\Q A:\\P\\Q"}},
      {"v $o", {"v A:\\"}},
      {"v $?", {"v A:\\P\\Q\\MEMO.TXT"}},  // nothing marked: $c
      {"100$$ x$qy $", {"100$ xy "}},      // unknown tokens and a lone $ give nothing
      {"a$;b$tc$Td", {"a", "b", "c", "d"}},
      {"a$'b$;c", {"a"}},
  });
  Cfg().PathOptimize = 0;
  ExpectCases(this, {{"v $b $&", {"v A:\\P\\Q\\MEMO A:\\P\\Q\\MEMO.TXT"}}});
  Cfg().PathOptimize = 1;
  // A name without an extension keeps all of it.
  Enter("A:\\P\\Q", "RIGHT DOWN DOWN");
  ExpectCases(this, {{"v $b", {"v NOEXT"}}});
  // The tree pane: no file, and $? asks for the parameter.
  Enter("A:\\P\\Q", "");
  EXPECT_EQ(Build("v $c $!", "", kTreePane, 0), kListBuilt);
  EXPECT_EQ(Joined(List()), "[v A:\\P\\Q ]");
  EXPECT_EQ(Build("v $?", "\"X.TXT\" RETURN", kTreePane, 0), kListBuilt);
  EXPECT_EQ(Joined(List()), "[v X.TXT]");
}

TEST_F(Expansion, MarkedFilesRelativeToTheCurrentDirectory) {
  Enter("A:\\P\\Q");
  MarkThree();
  ExpectCases(this, {
      // One line per marked file against one line with them all.
      {"x $* $d", {"x ..\\R\\R1.TXT A:\\P\\Q", "x S\\S1.TXT A:\\P\\Q", "x \\ROOT.TXT A:\\P\\Q"}},
      {"x $_", {"x ..\\R\\R1.TXT S\\S1.TXT \\ROOT.TXT"}},
      {"x $?", {"x ..\\R\\R1.TXT", "x S\\S1.TXT", "x \\ROOT.TXT"}},
      {"x $1 $2 $3 $a $z", {"x ..\\R\\R1.TXT S\\S1.TXT \\ROOT.TXT ..\\R\\R1.TXT \\ROOT.TXT"}},
      {"a.b $n $f $p", {"a.b R1 R1.TXT ..\\R", "a.b S1 S1.TXT S", "a.b ROOT ROOT.TXT \\"}},
      {"x $\\", {"x A:\\P\\R\\R1.TXT", "x A:\\P\\Q\\S\\S1.TXT", "x A:\\ROOT.TXT"}},
      {"y$;x $F$;z", {"y", "x R1.TXT", "x S1.TXT", "x ROOT.TXT", "z"}},
  });
  Cfg().PathOptimize = 0;
  ExpectCases(this, {
      {"x $*", {"x A:\\P\\R\\R1.TXT", "x A:\\P\\Q\\S\\S1.TXT", "x A:\\ROOT.TXT"}},
      {"x $p", {"x A:\\P\\R", "x A:\\P\\Q\\S", "x A:\\"}},
  });
}

TEST_F(Expansion, MarksOnAnotherDriveAreNamedFromItsCurrentDirectory) {
  MakeFiles('C', "WORK/SUB", {"C1.TXT"});
  MakeFiles('C', "OTHER", {"C2.TXT"});
  Enter("A:\\P\\Q");
  MarkIn("C:\\WORK\\SUB", {"C1.TXT"});
  MarkIn("C:\\OTHER", {"C2.TXT"});
  ASSERT_EQ(platform::DosChangeDir("C:\\WORK"), 0);
  ExpectCases(this, {{"x $_ $p", {"x C:SUB\\C1.TXT C:\\OTHER\\C2.TXT C:SUB", "x C:SUB\\C1.TXT C:\\OTHER\\C2.TXT C:\\OTHER"}}});
  // In the marked file's own directory: the bare drive.
  ASSERT_EQ(platform::DosChangeDir("C:\\WORK\\SUB"), 0);
  ExpectCases(this, {{"x $1 [$p]", {"x C:C1.TXT [C:]", "x C:C1.TXT [C:\\OTHER]"}}});
}

TEST_F(Expansion, DirectoryNamesWithTheTrailByte5Ch) {
  // 表 and ソ end in 5Ch: no backslash, so the walk must not stop in them.
  MakeFiles('A', "表/ソ", {"X.TXT"});
  MakeFiles('A', "表/表", {"Y.TXT"});
  const std::string hyo = Sj("表"), so = Sj("ソ");
  Enter(("A:\\" + hyo + "\\" + hyo).c_str());
  MarkIn(("A:\\" + hyo + "\\" + so).c_str(), {"X.TXT"});
  MarkIn(("A:\\" + hyo + "\\" + hyo).c_str(), {"Y.TXT"});
  EXPECT_EQ(Build("x $* $p"), kListBuilt);
  EXPECT_EQ(Joined(List()), "[x ..\\" + so + "\\X.TXT ..\\" + so + "][x Y.TXT ]");
}

TEST_F(Expansion, EnvironmentVariablesAndParameters) {
  Enter("A:\\P\\Q");
  MarkIn("A:\\P\\R", {"R1.TXT", "R2.DOC"});
  setenv("ZOLTESTVAR", "V|W;X", 1);
  unsetenv("ZOLTESTNONE");
  ExpectCases(this, {
      {"x $* $%ZOLTESTVAR%!", {"x ..\\R\\R1.TXT V|W;X!", "x ..\\R\\R2.DOC V|W;X!"}},
      // Without its closing "%" the name runs to the end of the token's text.
      {"x [$%ZOLTESTNONE%] [$%ZOLTESTVAR]", {"x [] ["}},
  });
  unsetenv("ZOLTESTVAR");

  // Asked once, with the prompt of the first occurrence, the answer used
  // twice; the second parameter asked on its own.
  struct Probe : platform::KbdSource {
    std::vector<std::string> screens;
    std::unique_ptr<platform::KeyScriptSource> keys;
    bool Poll(int wait) override {
      std::string screen;
      for (int y = 0; y < 25; ++y) screen += ScreenRow(y) + "\n";
      if (screens.empty() || screens.back() != screen) screens.push_back(screen);
      return keys->Poll(wait);
    }
  } probe;
  std::string error;
  probe.keys = platform::KeyScriptSource::FromText("\"abc\" RETURN \"def\" RETURN", &error);
  std::snprintf(CommandLine(), kCommandLineChars + 1, "%s", (std::string("x $i\"") + Sj("入力ファイル") + "\" $j $I").c_str());
  platform::KbdSetSource(&probe);
  EXPECT_EQ(BuildCommandList(kFilePane, 0), kListBuilt);
  platform::KbdSetSource(nullptr);
  EXPECT_EQ(Joined(List()), "[x abc def abc]");
  int prompts = 0;
  for (const std::string& s : probe.screens)
    if (s.find(Sj("入力ファイル")) != std::string::npos) ++prompts;
  EXPECT_GT(prompts, 0) << "the prompt was shown";
  EXPECT_EQ(QuittingTypist::step, 0) << "no more dialogs than the two";
  // ESC in the parameter dialog gives up.
  ClearList();
  EXPECT_EQ(Build("x $k", "ESC"), kListAbandoned);
  EXPECT_EQ(List(), Lines{"~~~~~~~~~~~~~~~~"});
}

TEST_F(Expansion, MacroContinuations) {
  Enter("A:\\P\\Q");
  auto setMacro = [](char letter, const char* text) {
    std::memset(Cfg().MacroTable[MacroIndexOfLetter(letter)], 0, kMacroEntryLen);
    std::memcpy(Cfg().MacroTable[MacroIndexOfLetter(letter)], text, std::strlen(text));
  };
  setMacro('A', "dir$;vol");
  setMacro('b', "b$gc");
  setMacro('c', "c$;d");
  ExpectCases(this, {
      {"ver$gA", {"ver", "dir", "vol"}},
      {"x$gAthis is dropped", {"x", "dir", "vol"}},
      {"a$gb", {"a", "b", "c", "d"}},
      {"a$g1b$;c", {"a"}},  // no macro "1": nothing follows
      {"a$g", {"a"}},
  });
  // Ten continuations are allowed, the eleventh hands nothing over.
  const char* chain = "BCDEFGHIJK";
  for (int i = 0; i < 10; ++i) {
    char text[8];
    std::snprintf(text, sizeof text, "%c$g%c", chain[i], i + 1 < 10 ? chain[i + 1] : 'Z');
    setMacro(chain[i], text);
  }
  setMacro('Z', "end");
  ExpectCases(this, {{"a$gC", {"a", "C", "D", "E", "F", "G", "H", "I", "J", "K", "end"}}});
  ClearList();
  EXPECT_EQ(Build("a$gB"), kListTooManyMacros);
  EXPECT_EQ(List(), Lines{"~~~~~~~~~~~~~~~~"});
}

TEST_F(Expansion, LimitsOfPiecesTokensAndLines) {
  Enter("A:\\P\\Q");
  std::string pieces;
  Lines first15;
  for (int i = 1; i <= 17; ++i) {
    pieces += std::to_string(i) + (i < 17 ? "$;" : "");
    if (i <= 15) first15.push_back(std::to_string(i));
  }
  first15.push_back("1617");  // the sixteenth piece keeps the rest; its separator is unknown
  std::string tokens;
  for (int i = 0; i < 17; ++i) tokens += "$$";
  ExpectCases(this, {
      {pieces.c_str(), first15},
      {tokens.c_str(), {std::string(15, '$') + "$$$$"}},  // from the sixteenth "$" on, as it stands
      // Empty pieces are left out: an empty line would end the list.
      {"$;a$;$;b$t$t", {"a", "b"}},
  });
  Cfg().BeepFlg = 1;
  const std::string longest = "x " + std::string(123, 'y');
  ExpectCases(this, {{longest.c_str(), {longest}}});
  ClearList();
  platform::ConsoleTakeBells();
  EXPECT_EQ(Build(longest + "y", "RETURN"), kListAbandoned);
  EXPECT_EQ(List(), Lines{"~~~~~~~~~~~~~~~~"});
  EXPECT_EQ(platform::ConsoleTakeBells(), 1) << "the message dialog";
}

TEST_F(Expansion, TokensThatNeedMarksWithoutEnoughOfThem) {
  Enter("A:\\P\\Q");
  for (const char* t : {"x $1", "x $_", "x $*", "x $a", "x $f", "x $p", "lha a X @$@"}) {
    ClearList();
    EXPECT_EQ(Build(t, "RETURN"), kListAbandoned) << t;
    EXPECT_EQ(List(), Lines{"~~~~~~~~~~~~~~~~"}) << t;
  }
  MarkIn("A:\\P\\R", {"R1.TXT"});
  for (const char* t : {"x $1 $2", "x $z $4", "x $0"}) {
    ClearList();
    EXPECT_EQ(Build(t, "RETURN"), kListAbandoned) << t;
    EXPECT_EQ(List(), Lines{"~~~~~~~~~~~~~~~~"}) << t;
  }
}

}  // namespace
}  // namespace zol
