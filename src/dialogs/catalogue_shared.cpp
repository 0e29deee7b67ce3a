// Records shared by several dialogs of the catalogue.
#include "dialogs/catalogue_build.h"

namespace zol::catalogue {

uint8_t LetterKey(char letter) {
  // A to Z in alphabetical order.
  static const uint8_t kKeys[26] = {0x1D, 0x2D, 0x2B, 0x1F, 0x12, 0x20, 0x21, 0x22, 0x17, 0x23, 0x24, 0x25, 0x2F,
                                    0x2E, 0x18, 0x19, 0x10, 0x13, 0x1E, 0x14, 0x16, 0x2C, 0x11, 0x2A, 0x15, 0x29};
  if (letter < 'A' || letter > 'Z') return dkey::None;
  return kKeys[letter - 'A'];
}

ValueField* SharedDriveField() {
  static ValueItem drives[26];
  static ValueField field = [] {
    // "Ａ：" to "Ｚ：": the full-width letters follow each other in Shift-JIS.
    const char* first = S("Ａ：");
    static char labels[26][5];
    for (int i = 0; i < 26; ++i) {
      labels[i][0] = first[0];
      labels[i][1] = char(uint8_t(first[1]) + i);
      labels[i][2] = first[2];
      labels[i][3] = first[3];
      labels[i][4] = '\0';
      drives[i] = ValueItem{LetterKey(char('A' + i)), kHotEnds, labels[i]};
    }
    ValueField f = ListField(21, 3, 4, drives, 26);
    return f;
  }();
  return &field;
}

const ValueItem* SwitchValues() {
  static const ValueItem values[kSwitchValueCount] = {
      {dkey::None, 0, S("ＯＦＦ")},
      {dkey::None, 0, S(" ＯＮ ")},
  };
  return values;
}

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

ChoiceGroup* DeleteGroup() {
  static const ChoiceOption options[] = {
      Option(48, 6, LetterKey('Y'), " Y:削除 "),
      Option(58, 6, LetterKey('N'), " N:パス "),
      Option(68, 6, LetterKey('A'), "A:全削除"),
  };
  static ChoiceGroup group = Group(options, CountOf(options), dkey::Right, dkey::Left);
  return &group;
}

ChoiceGroup* RunStopGroup() {
  static const ChoiceOption options[] = {
      Option(31, 3, LetterKey('Y'), " Y:実行 "),
      Option(41, 3, LetterKey('N'), " N:中止 "),
  };
  static ChoiceGroup group = Group(options, CountOf(options), dkey::Right, dkey::Left);
  return &group;
}

ChoiceGroup* AcknowledgeGroup() {
  static const ChoiceOption options[] = {Option(30, 3, dkey::Return, " RET:確認 ")};
  static ChoiceGroup group = Group(options, CountOf(options), dkey::None, dkey::None);
  return &group;
}

}  // namespace zol::catalogue
