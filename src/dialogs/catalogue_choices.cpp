// Choice dialogs of the catalogue: questions, the message dialogs with their
// single " RET:確認 " option, and the drive information.
#include <cstring>

#include "dialogs/catalogue.h"
#include "dialogs/catalogue_build.h"

namespace zol::catalogue {

using namespace platform::keys;

namespace {

constexpr bool kBell = true;
constexpr bool kQuiet = false;

// The records are static because the table keeps pointers to them; locals would dangle once this
// returns. A Shift-JIS text takes as many columns as bytes, so positions can be checked: " Y:終了 "
// is 8 bytes from column 5, ends at 12, and leaves two columns before N at 15.
void BuildQuit(DialogSpec* t) {
  static DialogText texts[] = {{12, 1, S("終了しますか？")}};
  static const ChoiceOption options[] = {
      Option(5, 3, LetterKey('Y'), " Y:終了 "),
      Option(15, 3, LetterKey('N'), " N:中止 "),
      Option(25, 3, LetterKey('Q'), " Q:変更 "),
  };
  static ChoiceGroup group = Group(options, CountOf(options), kKeyRight, kKeyLeft);
  t[kDlgQuit] = MakeDialog(kDialogChoice, kBell, 38, 5, texts, CountOf(texts), Groups(&group), 1);
}

// The path of the file is set by the command; the information line only by
// the delete question.
void BuildDeleteQuestions(DialogSpec* t) {
  // Texts 4 and 5, the path and the information line, are null until a command points them at
  // strings, so their places in the array must not shift. The path has columns 3 to 76 between the
  // brackets, 74 bytes.
  static DialogText del[] = {
      {29, 1, S("ファイルを削除します。")},
      {4, 2, S("削除ファイル名")},
      {2, 3, "["},
      {77, 3, "]"},
      {3, 3, nullptr},
      {3, 5, nullptr},
  };
  t[kDlgDelete] = MakeDialog(kDialogChoice, kQuiet, 80, 8, del, CountOf(del), Groups(DeleteGroup()), 1);
  // There is no information line here, yet the height stays 8: the options of DeleteGroup sit on
  // row 6 and need it.
  static DialogText readOnly[] = {
      {14, 1, S("書き込み禁止ファイルです。削除してもよろしいですか？")},
      {4, 2, S("削除ファイル名")},
      {2, 3, "["},
      {77, 3, "]"},
      {3, 3, nullptr},
  };
  t[kDlgDeleteReadOnly] = MakeDialog(kDialogChoice, kQuiet, 80, 8, readOnly, CountOf(readOnly), Groups(DeleteGroup()), 1);
}

// Option 0 is N, go on, and option 1 is Y, stop. RunStopGroup has Y first, so the two groups
// cannot stand in for each other.
void BuildInterrupt(DialogSpec* t) {
  static DialogText texts[] = {{6, 1, S("処理を中断します。よろしいですか？")}};
  static const ChoiceOption options[] = {
      Option(14, 3, LetterKey('N'), "N:続行"),
      Option(22, 3, LetterKey('Y'), "Y:中止"),
  };
  static ChoiceGroup group = Group(options, CountOf(options), kKeyRight, kKeyLeft);
  t[kDlgInterrupt] = MakeDialog(kDialogChoice, kBell, 46, 5, texts, CountOf(texts), Groups(&group), 1);
}

void BuildDiskError(DialogSpec* t) {
  // A null pointer to be set before the dialog is shown, not a registered buffer: DialogTextBuffer
  // finds nothing for this dialog.
  static DialogText texts[] = {{7, 1, nullptr}};  // the disk error message
  static const ChoiceOption options[] = {
      Option(12, 3, LetterKey('R'), "R:再試行"),
      Option(22, 3, LetterKey('A'), " A:中止 "),
  };
  static ChoiceGroup group = Group(options, CountOf(options), kKeyRight, kKeyLeft);
  t[kDlgDiskError] = MakeDialog(kDialogChoice, kBell, 46, 5, texts, CountOf(texts), Groups(&group), 1);
}

// Both dialogs must stay 80 columns wide for the shared options to be centred: they cover columns
// 31 to 48, which leaves 31 on either side.
void BuildMarkQuestions(DialogSpec* t) {
  static DialogText clear[] = {{19, 1, S("マーク情報を初期化します。よろしいですか？")}};
  t[kDlgClearMarks] = MakeDialog(kDialogChoice, kBell, 80, 5, clear, CountOf(clear), Groups(RunStopGroup()), 1);
  static DialogText marked[] = {{6, 1, S("ファイルがマークされています。マーク情報を初期化してよろしいですか？")}};
  t[kDlgMarkedClear] = MakeDialog(kDialogChoice, kBell, 80, 5, marked, CountOf(marked), Groups(RunStopGroup()), 1);
}

// Gives the same answers as RunStopGroup, but that group is placed for 80 columns. At width 70 the
// pair starts at 26 and ends at 43, leaving 26 columns on both sides.
void BuildTreeRescan(DialogSpec* t) {
  static DialogText texts[] = {{6, 1, S("ツリー情報を再検索後ディスクに保存します。よろしいですか？")}};
  static const ChoiceOption options[] = {
      Option(26, 3, LetterKey('Y'), " Y:実行 "),
      Option(36, 3, LetterKey('N'), " N:中止 "),
  };
  static ChoiceGroup group = Group(options, CountOf(options), kKeyRight, kKeyLeft);
  t[kDlgTreeRescan] = MakeDialog(kDialogChoice, kQuiet, 70, 5, texts, CountOf(texts), Groups(&group), 1);
}

// Padding brings each label to 14 bytes, so starts 16 columns apart leave equal gaps of two, and
// the row from 14 to 59 is centred in 74.
void BuildDiskFull(DialogSpec* t) {
  static DialogText texts[] = {{7, 1, S("書き込み側のディスク容量が不足しています。処理を続けますか。")}};
  static const ChoiceOption options[] = {
      Option(14, 3, LetterKey('Y'), "    Y:継続    "),
      Option(30, 3, LetterKey('N'), "    N:中止    "),
      Option(46, 3, LetterKey('D'), "D:ディスク変更"),
  };
  static ChoiceGroup group = Group(options, CountOf(options), kKeyRight, kKeyLeft);
  t[kDlgDiskFull] = MakeDialog(kDialogChoice, kBell, 74, 5, texts, CountOf(texts), Groups(&group), 1);
}

void BuildSameName(DialogSpec* t) {
  static DialogText texts[] = {{6, 1, S("同名のファイルが存在します。コピー動作を選択してください。")}};
  static const ChoiceOption options[] = {
      Option(11, 3, LetterKey('T'), " T:タイムスタンプの新しいファイルのみコピーする "),
      Option(11, 4, LetterKey('U'), " U:全て上書きコピーする "),
      Option(11, 5, LetterKey('N'), " N:全て上書きコピーしない "),
  };
  // One option below the other: UP and DOWN move between them.
  static ChoiceGroup group = Group(options, CountOf(options), kKeyDown, kKeyUp);
  t[kDlgSameName] = MakeDialog(kDialogChoice, kBell, 70, 7, texts, CountOf(texts), Groups(&group), 1);
}

// Needs its own group because it offers no answer for all files, unlike DeleteGroup.
void BuildOverwriteReadOnly(DialogSpec* t) {
  static DialogText texts[] = {{8, 1, S("書き込み禁止ファイルです。上書きしてもよろしいですか？")}};
  static const ChoiceOption options[] = {
      Option(20, 3, LetterKey('Y'), " Y:上書きする "),
      Option(36, 3, LetterKey('N'), " N:上書きしない "),
  };
  static ChoiceGroup group = Group(options, CountOf(options), kKeyRight, kKeyLeft);
  t[kDlgOverwriteReadOnly] = MakeDialog(kDialogChoice, kQuiet, 70, 5, texts, CountOf(texts), Groups(&group), 1);
}

// Messages 70 columns wide with the shared acknowledge option; all ring.
void BuildMessages(DialogSpec* t) {
  struct Message {
    int no;
    uint8_t x;
    const char* utf8;
  };
  // Each x centres its text in 70 columns and must change with the wording: the first message is
  // 28 full-width characters, 56 bytes, so (70 - 56) / 2 = 7.
  static const Message messages[] = {
      {kDlgMarkOverflow, 7, "ファイルマーク数オーバーです。これ以上マークできません。"},
      {kDlgChdirFailed, 6, "ディレクトリ変更に失敗しました。ツリー情報を再検索します。"},
      {kDlgNoMarks, 8, "マークファイルがありません。コマンド実行を中断します。"},
      {kDlgDone, 8, "処理が正常に終了しました。リターンキーを押して下さい。"},
      {kDlgLineTooLong, 8, "コマンドラインが長すぎます。コマンド実行を中断します。"},
      {kDlgEmsShort, 8, "ＥＭＳ作業領域が足りません。コマンド実行を中断します。"},
      {kDlgNotFound, 7, "該当ファイルは見つかりません。コマンド実行を中断します。"},
      {kDlgFoundOverflow, 9, "検索ファイル数オーバーです。これ以上検索できません。"},
  };
  static DialogText texts[CountOf(messages)][1];
  for (size_t i = 0; i < CountOf(messages); ++i) {
    texts[i][0] = DialogText{messages[i].x, 1, S(messages[i].utf8)};
    t[messages[i].no] = MakeDialog(kDialogChoice, kBell, 70, 5, texts[i], 1, Groups(AcknowledgeGroup()), 1);
  }
}

// The drive information: every line is a buffer the command completes in
// place, keeping its length, so each buffer is as long as its line.
void BuildDriveInfo(DialogSpec* t) {
  struct Line {
    uint8_t x, y;
    const char* utf8;  // initial text
    int size;          // buffer bytes; 0: the text's own length and a NUL
  };
  // The index of a line is the text number DialogTextBuffer is asked for, so inserting or
  // reordering lines renumbers them for the commands that fill them.
  static const Line lines[] = {
      {6, 1, "ドライブ番号　　A:", 0},
      {6, 2, "カレントディレクトリ", 0},
      {8, 3, "", 70},  // the current directory
      {8, 4, "", 70},  // the real path of a SUBST or remote drive
      {6, 5, "ドライブ属性", 0},
      {28, 5, "", 24},  // the drive kind
      {6, 6, "全ディスク容量　　　　　　　　　　バイト", 0},
      {6, 7, "使用ディスク容量　　　　　　　　　バイト", 0},
      {6, 8, "使用可能ディスク容量　　　　　　　バイト", 0},
      {6, 9, "バイト数／セクタ　　　　　　　　　バイト", 0},
      {6, 10, "セクタ数／クラスタ　　　　　　　　個", 0},
      {6, 11, "セクタ数／ＦＡＴ　　　　　　　　　個", 0},
      {6, 12, "ルートディレクトリ最大数　　　　　個", 0},
      {52, 5, "ドライブ交換", 0},
      {68, 5, "", 10},  // medium exchange possible or not
      {52, 7, "ＤＯＳバージョン　5.00", 0},
  };
  constexpr int kLineBytes = 72;
  // Zeroed static storage supplies the terminating NUL that strncpy leaves out below. Every size
  // has to stay within kLineBytes; the largest is 70.
  static char buffers[CountOf(lines)][kLineBytes];
  static DialogText texts[CountOf(lines)];
  for (size_t i = 0; i < CountOf(lines); ++i) {
    const char* text = S(lines[i].utf8);
    // A line with a label gets room for just that text: the drive number line is 18 bytes, hence
    // size 19. The empty lines state their room instead, such as 69 bytes and a NUL for the
    // current directory.
    int size = lines[i].size ? lines[i].size : int(std::strlen(text)) + 1;
    std::strncpy(buffers[i], text, size_t(size - 1));
    texts[i] = DialogText{lines[i].x, lines[i].y, buffers[i]};
    RegisterTextBuffer(kDlgDriveInfo, int(i), buffers[i], size);
  }
  static const ChoiceOption options[] = {Option(35, 14, kKeyReturn, " RET:確認 ")};
  static ChoiceGroup group = Group(options, CountOf(options), kNoKey, kNoKey);
  t[kDlgDriveInfo] = MakeDialog(kDialogChoice, kQuiet, 80, 16, texts, CountOf(texts), Groups(&group), 1);
}

}  // namespace

// The order of these calls is free, since each assigns whole records at its own numbers. Twenty
// dialogs come from here and nine each from the option and input builders, together the 38 of the
// table.
void BuildChoiceDialogs(DialogSpec* t) {
  BuildQuit(t);
  BuildDeleteQuestions(t);
  BuildInterrupt(t);
  BuildDiskError(t);
  BuildMarkQuestions(t);
  BuildTreeRescan(t);
  BuildDiskFull(t);
  BuildSameName(t);
  BuildOverwriteReadOnly(t);
  BuildMessages(t);
  BuildDriveInfo(t);
}

}  // namespace zol::catalogue
