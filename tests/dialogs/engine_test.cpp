// RunDialog around the key loops: where the window goes, the texts, the
// bell, a window that cannot open, and the keys left when it closes.
#include <gtest/gtest.h>

#include "dialog_fixture.h"
#include "dialogs/catalogue.h"
#include "dialogs/dialog_engine.h"
#include "screen/window.h"

namespace zol::test {
namespace {

class Engine : public DialogTest {};

TEST(Placement, CentredByTheLayoutRows) {
  struct Case {
    uint8_t width, height;
    int16_t rows;
    DialogPlace place;
  } cases[] = {
      {38, 5, 25, {21, 10, 58, 14}}, {46, 8, 25, {17, 8, 62, 15}}, {80, 16, 25, {0, 4, 79, 19}},
      {46, 17, 25, {17, 4, 62, 20}}, {46, 5, 20, {17, 7, 62, 11}}, {70, 5, 26, {5, 10, 74, 14}},
  };
  for (auto c : cases) {
    DialogSpec dialog{kDialogChoice, c.width, c.height, 0, nullptr, 0, 0, kNoKey, kNoKey, {}};
    DialogPlace p = PlaceDialog(dialog, c.rows);
    EXPECT_EQ(p.left, c.place.left) << int(c.width) << "x" << int(c.height) << " on " << c.rows;
    EXPECT_EQ(p.top, c.place.top) << int(c.width) << "x" << int(c.height) << " on " << c.rows;
    EXPECT_EQ(p.right, c.place.right) << int(c.width) << "x" << int(c.height) << " on " << c.rows;
    EXPECT_EQ(p.bottom, c.place.bottom) << int(c.width) << "x" << int(c.height) << " on " << c.rows;
  }
}

TEST_F(Engine, DrawsFrameAndTextsWhereTheLayoutPutsThem) {
  int16_t layoutRows = 26;  // one row more than the screen (view bit 1 clear)
  BindDialogLayout(&layoutRows);
  DialogSpec* d = Dialog(kDlgChangeDrive);  // 46 x 5: left 17, top (26 - 5) / 2 = 10
  DriveField()->initialValue = 3;
  KeyScript keys({{kEsc}});
  std::string message, field;
  uint16_t corner = 0, frameAttr = 0;
  keys.beforeKey = [&](size_t) {
    message = Cells(17 + 6, 10 + 1, 34);
    field = Cells(17 + 18, 10 + 3, 10);
    corner = Code(17, 10);
    frameAttr = Attr(17 + 45, 10 + 4);
  };
  EXPECT_EQ(RunDialog(d), -1);
  BindDialogLayout(nullptr);
  EXPECT_EQ(message, Sj("変更するドライブを選んでください。"));
  EXPECT_EQ(field, Sj("《 Ｄ： 》"));
  EXPECT_EQ(corner, KanjiLeftCell(SjisToJis(0x86AE)));
  EXPECT_EQ(frameAttr, Color(Color_DBFrame));
  EXPECT_TRUE(AttrsAre(0, 10, 80, kAttrNormal));
}

TEST_F(Engine, BellRingsOnceAfterTheTextsWhenBeepFlgIsSet) {
  for (int beep : {0, 1}) {
    Cfg().BeepFlg = int16_t(beep);
    platform::ConsoleTakeBells();
    KeyScript keys({{kReturn}});
    int bellsBeforeKey = -1;
    std::string text;
    keys.beforeKey = [&](size_t) {
      bellsBeforeKey = platform::ConsoleTakeBells();
      text = Cells(5 + 7, 10 + 1, 2);
    };
    EXPECT_EQ(RunDialog(Dialog(kDlgMarkOverflow)), 0);
    EXPECT_EQ(bellsBeforeKey, beep) << "BeepFlg " << beep;
    EXPECT_EQ(text, Sj("フ")) << "BeepFlg " << beep;
    EXPECT_EQ(platform::ConsoleTakeBells(), 0) << "BeepFlg " << beep;
  }
  KeyScript keys({{kReturn}});
  RunDialog(Dialog(kDlgChangeDrive));  // not marked for the bell
  EXPECT_EQ(platform::ConsoleTakeBells(), 0);
}

TEST_F(Engine, NoWindowMeansNothingShownAndNoKeyRead) {
  for (uint8_t width : {uint8_t(82), uint8_t(46)}) {
    uint8_t height = width == 82 ? 5 : 27;  // off the screen to the left, or above it
    char text[16] = "keep";
    InputField in{2, 1, 8, 7, 0, 0, text};
    DialogSpec dialog{kDialogInput, width, height, 0, nullptr, 1, 0, kNoKey, kNoKey, {}};
    dialog.items.input = &in;
    KeyScript keys({{Letter('x')}, {kReturn}});
    EXPECT_EQ(RunDialog(&dialog), kDialogNoWindow);
    EXPECT_EQ(keys.used(), 0u);
    EXPECT_STREQ(text, "keep");
    EXPECT_EQ(in.historyCount, 7);
    EXPECT_TRUE(AttrsAre(0, 0, 80, kAttrNormal));
  }
}

TEST_F(Engine, KeysTypedAfterTheClosingKeyAreThrownAway) {
  // The script hands out the second key only when the program looks at the
  // buffer again after the first: here while the dialog empties it.
  KeyScript keys({{kReturn}, {Letter('x')}});
  EXPECT_EQ(RunDialog(Dialog(kDlgDone)), 0);
  EXPECT_EQ(keys.used(), 2u);
  EXPECT_EQ(ReadKey(nullptr, kKeyPoll), 0);
}

TEST_F(Engine, PlaybackGoesOnAfterADialog) {
  g_KeyRecorder.buffer[0] = kReturn;
  g_KeyRecorder.buffer[2] = Letter('a');
  g_KeyRecorder.buffer[4] = 0;
  g_KeyRecorder.playback = g_KeyRecorder.buffer;
  EXPECT_EQ(RunDialog(Dialog(kDlgDone)), 0);
  EXPECT_EQ(ReadKey(nullptr, kKeyPoll), Letter('a'));
  EXPECT_EQ(g_KeyRecorder.playback, g_KeyRecorder.buffer + 4);  // the end of the recording is next
}

TEST_F(Engine, ARecordingKeepsOnlyTheKeysTheDialogRead) {
  g_KeyRecorder.recording = 1;
  g_KeyRecorder.count = 0;
  {
    KeyScript keys({{kReturn}, {Letter('x')}});
    RunDialog(Dialog(kDlgDone));
  }
  EXPECT_EQ(g_KeyRecorder.count, 2);
  EXPECT_EQ(g_KeyRecorder.buffer[0], kReturn);
}

TEST_F(Engine, TextsLeftNullAreSkipped) {
  DialogSpec* d = Dialog(kDlgDiskError);
  d->texts[0].string = nullptr;
  KeyScript keys({{Letter('r')}});
  EXPECT_EQ(RunDialog(d), 0);
  EXPECT_EQ(d->items.groups[0].currentOption, 0);
}

}  // namespace
}  // namespace zol::test
