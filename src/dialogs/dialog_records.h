// The records a dialog is described by. A DialogSpec is static, mutable data:
// callers fill texts and presets before RunDialog and read the answers from
// the same records afterwards; what the user left stays for the next call.
//
// Coordinates are cell offsets from the outer top-left corner of the window
// (row 0 and column 0 are the frame). Key codes are PC-98 key numbers, the
// high byte of a key code; FFh matches no key. Strings are Shift-JIS, so a
// string's length in bytes is its width in cells.
#pragma once
#include <cstdint>

#include "platform/kbdbios/pc98_keys.h"

namespace zol {

// A hot key or item key that matches no key.
constexpr uint8_t kNoKey = 0xFF;

// Dialog kinds (bits 0-6 of DialogSpec::kind) and the bell bit.
constexpr uint8_t kDialogChoice = 1;
constexpr uint8_t kDialogOption = 2;
constexpr uint8_t kDialogInput = 3;
constexpr uint8_t kDialogKindMask = 0x7F;
constexpr uint8_t kDialogBell = 0x80;

// Flags of a ChoiceOption or ValueItem.
constexpr uint8_t kHotEnds = 0x80;                              // chosen by its hot key: the dialog ends with 0
constexpr uint8_t kHotShiftRule = 0x40;                         // the hot key counts in one SHIFT state only
constexpr uint8_t kHotShiftHeld = 0x01;                         // with kHotShiftRule: 1 SHIFT held, 0 released
constexpr uint8_t kHotPlain = kHotShiftRule;                    // only without SHIFT
constexpr uint8_t kHotShifted = kHotShiftRule | kHotShiftHeld;  // only with SHIFT

// ValueField::base of a field whose values are the labels of ValueItems.
constexpr int16_t kValueLabels = -1;

struct DialogText {
  uint8_t x;
  uint8_t y;
  const char* string;  // null: not shown (a command points it at its buffer)
};

struct ChoiceOption {
  uint8_t x;
  uint8_t y;
  uint8_t hotKey;
  uint8_t flags;
  const char* label;  // its cells are the option's highlight
};

struct ChoiceGroup {
  uint8_t optionCount;
  uint8_t initialOption;  // current when the dialog opens; callers preset it
  uint8_t currentOption;  // the answer
  uint8_t nextOptionKey;
  uint8_t prevOptionKey;
  const ChoiceOption* options;
};

struct ValueItem {
  uint8_t hotKey;
  uint8_t flags;
  const char* label;
};

struct ValueField {
  uint8_t x;
  uint8_t y;
  uint8_t width;       // every value is written in exactly this many cells
  uint8_t valueCount;  // value indexes 0 .. count - 1
  int16_t base;        // kValueLabels, or value i is shown as the number base + i
  uint8_t initialValue;
  uint8_t currentValue;  // the answer
  uint8_t increaseKey;
  uint8_t decreaseKey;
  union {
    const char* format;      // base != kValueLabels: one integer conversion
    const ValueItem* items;  // base == kValueLabels: valueCount items
  };
};

struct InputField {
  uint8_t x;
  uint8_t y;
  uint8_t width;           // longest text accepted, in bytes; cells of the line
  uint8_t historyCount;    // recounted every time the dialog opens
  uint16_t historyOffset;  // start of this field's area in the HistoryPage
  uint16_t historySize;    // bytes of the area; 0: no history
  char* text;              // at least width + 1 bytes, NUL-terminated
};

union DialogItems {
  ChoiceGroup* groups;  // kind 1
  ValueField* fields;   // kind 2
  InputField* input;    // kind 3: exactly one
};

struct DialogSpec {
  uint8_t kind;    // bits 0-6 the kind, bit 7 the bell
  uint8_t width;   // outer width, frame included; even
  uint8_t height;  // outer height, frame included
  uint8_t textCount;
  DialogText* texts;  // drawn in array order
  uint8_t itemCount;  // groups or fields; 1 for an input dialog
  uint8_t firstItem;  // item that has the focus when the dialog opens
  uint8_t nextItemKey;
  uint8_t prevItemKey;
  DialogItems items;
};

}  // namespace zol
