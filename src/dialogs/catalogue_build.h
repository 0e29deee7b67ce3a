// Pieces the catalogue files build their dialogs from. Texts are written as
// UTF-8 and turned into Shift-JIS once, when the table is first built.
#pragma once
#include <cstddef>
#include <cstdint>

#include "dialogs/dialog_records.h"
#include "platform/sjis/sjis.h"

namespace zol::catalogue {

inline const char* S(const char* utf8) { return platform::Sj(utf8); }

// Key number of a letter key (A-Z), as the keyboard reports it.
uint8_t LetterKey(char letter);

template <typename T, size_t N>
constexpr uint8_t CountOf(T (&)[N]) {
  static_assert(N < 256);
  return uint8_t(N);
}

// An option chosen by its hot key ends the dialog, as every option of the table does.
inline ChoiceOption Option(uint8_t x, uint8_t y, uint8_t hotKey, const char* utf8) {
  return ChoiceOption{x, y, hotKey, kHotEnds, S(utf8)};
}

inline ChoiceGroup Group(const ChoiceOption* options, uint8_t count, uint8_t nextKey, uint8_t prevKey) {
  return ChoiceGroup{count, 0, 0, nextKey, prevKey, options};
}

inline ValueField ListField(uint8_t x, uint8_t y, uint8_t width, const ValueItem* items, uint8_t count,
                            uint8_t initial = 0) {
  ValueField f{x, y, width, count, kValueLabels, initial, initial, platform::kKeyRight, platform::kKeyLeft, {}};
  f.items = items;
  return f;
}

inline ValueField NumberField(uint8_t x, uint8_t y, uint8_t width, uint8_t count, int16_t base, const char* format) {
  ValueField f{x, y, width, count, base, 0, 0, platform::kKeyRight, platform::kKeyLeft, {}};
  f.format = format;
  return f;
}

inline DialogSpec MakeDialog(uint8_t kind, bool bell, uint8_t width, uint8_t height, DialogText* texts, uint8_t textCount,
                       DialogItems items, uint8_t itemCount, uint8_t nextItemKey = kNoKey,
                       uint8_t prevItemKey = kNoKey) {
  return DialogSpec{uint8_t(kind | (bell ? kDialogBell : 0)),
                    width,
                    height,
                    textCount,
                    texts,
                    itemCount,
                    0,
                    nextItemKey,
                    prevItemKey,
                    items};
}

inline DialogItems Groups(ChoiceGroup* g) {
  DialogItems i;
  i.groups = g;
  return i;
}
inline DialogItems Fields(ValueField* f) {
  DialogItems i;
  i.fields = f;
  return i;
}
inline DialogItems Input(InputField* f) {
  DialogItems i;
  i.input = f;
  return i;
}

// Shared records: one record in several dialogs, so that an answer or a
// preset given in one is what the others show.
ValueField* SharedDriveField();   // dialogs 1, 5, 6, 19
const ValueItem* SwitchValues();  // "ＯＦＦ", " ＯＮ "
constexpr uint8_t kSwitchValueCount = 2;
ValueField* AttributeFields();  // dialog 2's fields; the first four are dialog 3's
constexpr uint8_t kAttributeFieldCount = 11;
ChoiceGroup* DeleteGroup();       // dialogs 7, 32
ChoiceGroup* RunStopGroup();      // dialogs 12, 20
ChoiceGroup* AcknowledgeGroup();  // the message dialogs of width 70

// A text the command fills in place; found again with DialogTextBuffer.
void RegisterTextBuffer(int dialog, int text, char* buffer, int size);

// Each fills its entries of the table.
void BuildChoiceDialogs(DialogSpec* table);
void BuildOptionDialogs(DialogSpec* table);
void BuildInputDialogs(DialogSpec* table);

}  // namespace zol::catalogue
