// The key recorder through the loop: the at-mark key records, the
// underscore key replays, and a recording keeps at most 510 words.
#include "loop_fixture.h"

#include "tree/sort.h"

namespace zol {
namespace {

using MainLoopRecorder = LoopTest;

TEST_F(MainLoopRecorder, RecordingReplaysTheKeysBetweenTheTwoAtMarks) {
  MakeNumberedFiles('A', "", 10);
  Cfg().SortKey[0] = kSortName;
  uint8_t first = StartRun();
  // Record two DOWNs, replay them twice with the underscore key.
  RunScript("RIGHT @ DOWN DOWN @ _ _", first);
  EXPECT_EQ(CursorFileName(), "F006.TXT");
  EXPECT_EQ(g_KeyRecorder.recording, 0);
  EXPECT_EQ(g_KeyRecorder.count, 6);
  EXPECT_EQ(g_KeyRecorder.buffer[4], 0) << "the stop key's pair ends the sequence";
  EXPECT_EQ(Row(24).substr(0, 3), "   ");
}

TEST_F(MainLoopRecorder, TheIndicatorShowsWhileRecordingAndTheUnderscoreStopsIt) {
  MakeNumberedFiles('A', "", 10);
  Cfg().SortKey[0] = kSortName;
  uint8_t first = StartRun();
  RunScript("RIGHT @ DOWN", first);
  EXPECT_EQ(Row(24).substr(0, 3), Sj("ﾏｸﾛ"));
  EXPECT_EQ(platform::CellAttr(0, 24), Cfg().Colors[Color_Macro]);
  EXPECT_EQ(g_KeyRecorder.recording, 1);

  // The underscore key while recording stops it as the at-mark key does;
  // its own pair is the one that ends the sequence.
  first = StartRun();
  RunScript("RIGHT @ DOWN _ _", first);
  EXPECT_EQ(g_KeyRecorder.recording, 0);
  EXPECT_EQ(g_KeyRecorder.count, 4);
  EXPECT_EQ(g_KeyRecorder.buffer[2], 0);
  EXPECT_EQ(CursorFileName(), "F002.TXT");
}

TEST_F(MainLoopRecorder, AFullRecordingKeepsItsLastKeyAndReplaysAll255) {
  MakeNumberedFiles('A', "", 600);
  Cfg().SortKey[0] = kSortName;
  uint8_t first = StartRun();
  std::string script = "RIGHT @";
  for (int i = 0; i < 300; ++i) script += " DOWN";
  script += " @ _";
  RunScript(script, first);
  EXPECT_EQ(g_KeyRecorder.count, kRecorderWords);
  EXPECT_EQ(g_KeyRecorder.buffer[kRecorderWords - 2] >> 8, 0x3D) << "no stop key went in, so none is cut off";
  // 300 DOWNs while recording, then the 255 that fitted.
  EXPECT_EQ(CursorFileName(), "F555.TXT");
}

}  // namespace
}  // namespace zol
