// The option loop: each field steps through its values (numbers or labels);
// the focus moves between the fields.
#include <cstdio>

#include "common/configblock.h"
#include "dialogs/dialog_loops.h"
#include "dialogs/item_keys.h"
#include "screen/keyboard.h"
#include "screen/textscreen.h"

namespace zol {

using namespace platform::keys;

namespace {

// Write puts only a value's text and Paint only recolours the field's cells, both offset by the
// dialog's origin, so the loop can move the focus without rewriting values.
struct OptionView {
  int16_t ox, oy;

  void Write(const ValueField& f, int v) const {
    int16_t x = int16_t(ox + f.x), y = int16_t(oy + f.y);
    // For labels v indexes items directly; for numbers it is an offset, so base 1 and v 4 print 5.
    if (f.base == kValueLabels) {
      PutText(x, y, f.items[v].label);
      return;
    }
    char text[16];
    std::snprintf(text, sizeof text, f.format, f.base + v);
    PutText(x, y, text);
  }

  void Paint(const ValueField& f, int color) const {
    // With width 0 the right edge x + width - 1 would fall left of x.
    if (f.width == 0) return;
    int16_t x = int16_t(ox + f.x), y = int16_t(oy + f.y);
    SetAttrRect(x, y, int16_t(x + f.width - 1), y, Cfg().Colors[color]);
  }
};

}  // namespace

// Each step goes into currentValue at once, so ESC returns -1 without putting the presets back.
int16_t RunOptionLoop(DialogSpec* dialog, int16_t ox, int16_t oy) {
  const OptionView view{ox, oy};
  const int n = dialog->itemCount;
  ValueField* fields = dialog->items.fields;
  for (int i = 0; i < n; ++i) {
    ValueField& f = fields[i];
    // A preset the field cannot show (a year past its range) stands at the nearest value it can.
    f.currentValue = f.initialValue < f.valueCount ? f.initialValue : uint8_t(f.valueCount ? f.valueCount - 1 : 0);
    if (f.valueCount != 0) view.Write(f, f.currentValue);
    view.Paint(f, Color_DBFrame);
  }
  // The remainder keeps the start inside the fields: firstItem 4 with 3 fields starts at field 1.
  int fi = n > 0 ? dialog->firstItem % n : 0;
  int v = n > 0 ? fields[fi].currentValue : 0;
  if (n > 0) view.Paint(fields[fi], Color_DBCursor);

  for (;;) {
    uint16_t shift = 0;
    uint8_t key = uint8_t(ReadKey(&shift, kKeyWait) >> 8);
    if (n == 0) return 0;
    ValueField* f = &fields[fi];
    if (key == kKeyReturn) {
      f->currentValue = uint8_t(v);
      return 0;
    }
    if (key == kKeyEsc) return -1;
    if (f->valueCount != 0 && (key == f->increaseKey || key == f->decreaseKey)) {
      v = WrapStep(v, f->valueCount, key == f->increaseKey ? 1 : -1);
      f->currentValue = uint8_t(v);
      view.Write(*f, v);
      continue;
    }
    bool toNext = key == dialog->nextItemKey;
    bool toPrev = !toNext && key == dialog->prevItemKey;
    if (f->base == kValueLabels) {
      // The first matching label wins and moves on to the next field, even if its key is also
      // prevItemKey; a label flagged kHotEnds ends the loop instead.
      for (int j = 0; j < f->valueCount; ++j) {
        if (!HotKeyMatches(f->items[j].hotKey, f->items[j].flags, key, shift)) continue;
        f->currentValue = uint8_t(v = j);
        view.Write(*f, v);
        if (f->items[j].flags & kHotEnds) return 0;
        toNext = true;
        toPrev = false;
        break;
      }
    }
    if (toNext || toPrev) {
      // f still points at the field being left, so it is recoloured before fi moves; v must then
      // be reloaded because it mirrors the focused field.
      view.Paint(*f, Color_DBFrame);
      fi = WrapStep(fi, n, toNext ? 1 : -1);
      v = fields[fi].currentValue;
      view.Paint(fields[fi], Color_DBCursor);
    }
  }
}

}  // namespace zol
