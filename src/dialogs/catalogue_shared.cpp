// Records shared by several dialogs of the catalogue.
#include "dialogs/catalogue_build.h"

namespace zol::catalogue {

using namespace platform::keys;

// Gives kNoKey for anything but a capital letter, and for a letter KeyOfChar does not find. The
// shift state is dropped: where it matters, the item carries a flag, as the sort keys do.
uint8_t LetterKey(char letter) {
  uint8_t key = kNoKey;
  bool shifted = false;
  if (letter < 'A' || letter > 'Z' || !platform::KeyOfChar(uint8_t(letter), &key, &shifted)) return kNoKey;
  return key;
}

ValueField* SharedDriveField() {
  // Filled by the initialiser of field, which keeps a pointer to it, so it must live as long as
  // the field.
  static ValueItem drives[26];
  static ValueField field = [] {
    // "Ａ：" to "Ｚ：": the full-width letters follow each other in Shift-JIS.
    const char* first = S("Ａ：");
    static char labels[26][5];
    for (int i = 0; i < 26; ++i) {
      labels[i][0] = first[0];
      // The trail byte alone counts up: Ａ is 82 60 in Shift-JIS, so i = 2 gives 82 62, Ｃ, and Ｚ
      // ends at 82 79 under the same lead byte.
      labels[i][1] = char(uint8_t(first[1]) + i);
      labels[i][2] = first[2];
      labels[i][3] = first[3];
      labels[i][4] = '\0';
      // Entry 0 is drive A, so the field's current value is the drive number counted from zero.
      // Typing a drive letter also ends the dialog.
      drives[i] = ValueItem{LetterKey(char('A' + i)), kHotEnds, labels[i]};
    }
    ValueField f = ListField(21, 3, 4, drives, 26);
    return f;
  }();
  return &field;
}

const ValueItem* SwitchValues() {
  // There are no hot keys, so a switch is set with RIGHT and LEFT.
  static const ValueItem values[kSwitchValueCount] = {
      {kNoKey, 0, S("ＯＦＦ")},
      {kNoKey, 0, S(" ＯＮ ")},
  };
  return values;
}

// A number field counts from its base: the year has 100 values from 1980, so it runs to 2079, and
// the month 12 values from 1.
ValueField* AttributeFields() {
  static ValueField fields[kAttributeFieldCount] = {
      ListField(26, 3, 6, SwitchValues(), kSwitchValueCount),  // read-only
      ListField(26, 4, 6, SwitchValues(), kSwitchValueCount),  // hidden
      ListField(26, 5, 6, SwitchValues(), kSwitchValueCount),  // system
      ListField(26, 6, 6, SwitchValues(), kSwitchValueCount),  // archive
      ListField(26, 8, 6, SwitchValues(), kSwitchValueCount),  // change the date and time
      NumberField(26, 9, 4, 100, 1980, "%04d"),                // year
      NumberField(28, 10, 2, 12, 1, "%02d"),                   // month
      NumberField(28, 11, 2, 31, 1, "%02d"),                   // day
      NumberField(28, 12, 2, 24, 0, "%02d"),                   // hour
      NumberField(28, 13, 2, 60, 0, "%02d"),                   // minute
      NumberField(28, 14, 2, 60, 0, "%02d"),                   // second
  };
  return fields;
}

// Placed for dialogs 80 columns wide and 8 rows high: the last option ends at column 75 on row 6.
ChoiceGroup* DeleteGroup() {
  static const ChoiceOption options[] = {
      Option(48, 6, LetterKey('Y'), " Y:削除 "),
      Option(58, 6, LetterKey('N'), " N:パス "),
      Option(68, 6, LetterKey('A'), "A:全削除"),
  };
  static ChoiceGroup group = Group(options, CountOf(options), kKeyRight, kKeyLeft);
  return &group;
}

ChoiceGroup* RunStopGroup() {
  static const ChoiceOption options[] = {
      Option(31, 3, LetterKey('Y'), " Y:実行 "),
      Option(41, 3, LetterKey('N'), " N:中止 "),
  };
  static ChoiceGroup group = Group(options, CountOf(options), kKeyRight, kKeyLeft);
  return &group;
}

// With a single option there is nothing to move to, hence kNoKey twice. Its 10 bytes at column 30
// are centred in 70.
ChoiceGroup* AcknowledgeGroup() {
  static const ChoiceOption options[] = {Option(30, 3, kKeyReturn, " RET:確認 ")};
  static ChoiceGroup group = Group(options, CountOf(options), kNoKey, kNoKey);
  return &group;
}

}  // namespace zol::catalogue
