// Option dialogs of the catalogue: the drive choices, the attributes, the
// sort conditions and the directory copy and removal switches.
#include "dialogs/catalogue.h"
#include "dialogs/catalogue_build.h"

namespace zol::catalogue {

using namespace platform::keys;

namespace {

constexpr bool kBell = true;
constexpr bool kQuiet = false;
// These are indexes into SwitchValues, where entry 0 reads ＯＦＦ and entry 1 ＯＮ; reordering that
// list would invert the defaults below.
constexpr uint8_t kOff = 0;
constexpr uint8_t kOn = 1;

// The four dialogs differ in number and heading, and each shows SharedDriveField. That fixes the
// frame at column 18: its opening bracket takes two columns and a space one, so the field's four
// columns from 21 cover the blank letter and the colon.
void BuildDriveDialogs(DialogSpec* t) {
  struct Drive {
    int no;
    uint8_t x;
    const char* utf8;
  };
  static const Drive drives[] = {
      {kDlgChangeDrive, 6, "変更するドライブを選んでください。"},
      {kDlgCopyDrive, 5, "コピー先のドライブを選んでください。"},
      {kDlgMoveDrive, 6, "移動先のドライブを選んでください。"},
      {kDlgUnpackDrive, 6, "解凍先のドライブを選んでください。"},
  };
  static DialogText texts[CountOf(drives)][2];
  for (size_t i = 0; i < CountOf(drives); ++i) {
    texts[i][0] = DialogText{drives[i].x, 1, S(drives[i].utf8)};
    texts[i][1] = DialogText{18, 3, S("《 　： 》")};
    t[drives[i].no] = MakeDialog(kDialogOption, kQuiet, 46, 5, texts[i], 2, Fields(SharedDriveField()), 1);
  }
}

// The bracket text starts at 24 and its opening sign is two columns wide, which puts the six
// columns of each switch field at 26 to 31. Texts and fields are separate lists joined by these
// coordinates alone, so a row has to be moved in both.
void BuildAttributeDialogs(DialogSpec* t) {
  // Rows 3 to 6, the attribute labels and brackets, come first: dialog 3 shows them too.
  static DialogText attributes[] = {
      {12, 3, S("Read Only")},
      {24, 3, S("［　　　］")},
      {12, 4, S("Hidden")},
      {24, 4, S("［　　　］")},
      {12, 5, S("System")},
      {24, 5, S("［　　　］")},
      {12, 6, S("Archive")},
      {24, 6, S("［　　　］")},
      {12, 8, S("日時変更")},
      {24, 8, S("［　　　］")},
      {12, 9, S("Year")},
      {31, 9, S("年")},
      {12, 10, S("Month")},
      {31, 10, S("月")},
      {12, 11, S("Day")},
      {31, 11, S("日")},
      {12, 12, S("Hour")},
      {31, 12, S("時")},
      {12, 13, S("Minute")},
      {31, 13, S("分")},
      {12, 14, S("Second")},
      {31, 14, S("秒")},
      {7, 1, S("ファイル属性を指定してください。")},
  };
  // DOWN and UP go from field to field, because RIGHT and LEFT already change the value within
  // one.
  t[kDlgAttributes] = MakeDialog(kDialogOption, kQuiet, 46, 17, attributes, CountOf(attributes), Fields(AttributeFields()),
                           kAttributeFieldCount, kKeyDown, kKeyUp);
  // Four rows of a label and a bracket text each. It has to agree with the 4 fields passed for
  // dialog 3 and with the order of the attributes array.
  constexpr int kAttributeTexts = 8;
  static DialogText listed[1 + kAttributeTexts] = {{5, 1, S("検索ファイル属性を指定してください。")}};
  for (int i = 0; i < kAttributeTexts; ++i) listed[1 + i] = attributes[i];
  t[kDlgListAttributes] =
      MakeDialog(kDialogOption, kQuiet, 46, 8, listed, CountOf(listed), Fields(AttributeFields()), 4, kKeyDown, kKeyUp);
}

// An entry's index in keys is the value of a sort field: 0 is no sort, 1 to 5 ascend and 6 to 10
// descend in the same order, so N is 1 and n is 6. One key number serves both letters, and
// kHotPlain or kHotShifted tells them apart.
void BuildSort(DialogSpec* t) {
  const uint8_t N = LetterKey('N'), E = LetterKey('E'), S_ = LetterKey('S'), D = LetterKey('D'), T = LetterKey('T');
  // Capital letters without SHIFT sort ascending, small letters with SHIFT descending.
  static const ValueItem keys[] = {
      {LetterKey('C'), 0, S("C: ソートなし ")}, {N, kHotPlain, S("N: 名前  昇順 ")},
      {E, kHotPlain, S("E:拡張子 昇順 ")},      {S_, kHotPlain, S("S:サイズ 昇順 ")},
      {D, kHotPlain, S("D: 日付  昇順 ")},      {T, kHotPlain, S("T: 時刻  昇順 ")},
      {N, kHotShifted, S("n: 名前  降順 ")},    {E, kHotShifted, S("e:拡張子 降順 ")},
      {S_, kHotShifted, S("s:サイズ 降順 ")},   {D, kHotShifted, S("d: 日付  降順 ")},
      {T, kHotShifted, S("t: 時刻  降順 ")},
  };
  static const ValueItem kinds[] = {
      {LetterKey('O'), 0, S("O: 一時ソート ")},
      {LetterKey('A'), 0, S("A: 常時ソート ")},
  };
  // A hot key in this last field also ends the dialog; the entries of the sort keys and the kinds
  // do not carry that flag.
  static const ValueItem writeBack[] = {
      {LetterKey('N'), kHotEnds, S("N:しない")},
      {LetterKey('W'), kHotEnds, S("W: する ")},
  };
  // Four fields share one list of keys but keep their own choice. All six start at entry 0: no
  // sort, temporary, no writing back.
  static ValueField fields[] = {
      ListField(29, 3, 14, keys, CountOf(keys)),   ListField(29, 4, 14, keys, CountOf(keys)),
      ListField(29, 5, 14, keys, CountOf(keys)),   ListField(29, 6, 14, keys, CountOf(keys)),
      ListField(29, 8, 14, kinds, CountOf(kinds)), ListField(29, 10, 8, writeBack, CountOf(writeBack)),
  };
  // One string serves five rows. 区分 at column 15 falls on 指定, which begins 6 bytes after column 9,
  // so row 8 reads ソート区分; the digits fall on the blanks from 19.
  const char* line = S("ソート指定　　：　［　　　　　　　］");
  static DialogText texts[] = {
      {9, 1, S("ソートする条件を指定してください。")},
      {9, 3, line},
      {9, 4, line},
      {9, 5, line},
      {9, 6, line},
      {9, 8, line},
      {19, 3, S("１")},
      {19, 4, S("２")},
      {19, 5, S("３")},
      {19, 6, S("４")},
      {15, 8, S("区分")},
      {9, 10, S("結果書き込み　：　［　　　　］")},
  };
  t[kDlgSort] =
      MakeDialog(kDialogOption, kQuiet, 54, 12, texts, CountOf(texts), Fields(fields), CountOf(fields), kKeyDown, kKeyUp);
}

void BuildDirectoryDialogs(DialogSpec* t) {
  // Every switch field sits two columns right of its bracket text, 55 against 53 and 46 against 44
  // below.
  const char* bracket = S("［　　　］");
  static DialogText copyTexts[] = {
      {6, 1, S("ディレクトリのコピーを行います。コピー動作を選択してください。")},
      {11, 3, S("階層下のディレクトリもコピー")},
      {53, 3, bracket},
      {11, 4, S("タイムスタンプの新しいファイルのみコピー")},
      {53, 4, bracket},
      {11, 5, S("全属性のファイルコピー")},
      {53, 5, bracket},
      {11, 6, S("ツリー構造のみコピー")},
      {53, 6, bracket},
  };
  static ValueField copyFields[] = {
      ListField(55, 3, 6, SwitchValues(), kSwitchValueCount, kOn),
      ListField(55, 4, 6, SwitchValues(), kSwitchValueCount, kOn),
      ListField(55, 5, 6, SwitchValues(), kSwitchValueCount, kOn),
      ListField(55, 6, 6, SwitchValues(), kSwitchValueCount, kOff),
  };
  t[kDlgDirCopy] = MakeDialog(kDialogOption, kQuiet, 74, 8, copyTexts, CountOf(copyTexts), Fields(copyFields),
                        CountOf(copyFields), kKeyDown, kKeyUp);

  static DialogText deleteTexts[] = {
      {6, 1, S("ディレクトリの削除を行います。削除動作を選択してください。")},
      {16, 3, S("カレントディレクトリを削除")},
      {44, 3, bracket},
      {16, 4, S("階層下のディレクトリを削除")},
      {44, 4, bracket},
      {16, 5, S("ファイルのみ削除")},
      {44, 5, bracket},
      {16, 6, S("全属性のファイル削除")},
      {44, 6, bracket},
  };
  static ValueField deleteFields[] = {
      ListField(46, 3, 6, SwitchValues(), kSwitchValueCount, kOn),
      ListField(46, 4, 6, SwitchValues(), kSwitchValueCount, kOn),
      ListField(46, 5, 6, SwitchValues(), kSwitchValueCount, kOff),
      ListField(46, 6, 6, SwitchValues(), kSwitchValueCount, kOff),
  };
  // Of the option dialogs this is the one that rings.
  t[kDlgDirDelete] = MakeDialog(kDialogOption, kBell, 70, 8, deleteTexts, CountOf(deleteTexts), Fields(deleteFields),
                          CountOf(deleteFields), kKeyDown, kKeyUp);
}

}  // namespace

void BuildOptionDialogs(DialogSpec* t) {
  BuildDriveDialogs(t);
  BuildAttributeDialogs(t);
  BuildSort(t);
  BuildDirectoryDialogs(t);
}

}  // namespace zol::catalogue
