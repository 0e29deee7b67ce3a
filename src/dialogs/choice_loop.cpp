// The choice loop: one current option in each group; the focus moves between
// groups, the highlight between the options of the group with the focus.
#include <cstring>

#include "common/configblock.h"
#include "dialogs/dialog_loops.h"
#include "dialogs/item_keys.h"
#include "screen/keyboard.h"
#include "screen/textscreen.h"

namespace zol {

using namespace platform::keys;

namespace {

// Colours an option's cells: as many as its label has bytes.
struct ChoiceView {
  int16_t ox, oy;

  void Paint(const ChoiceGroup& g, int o, int color) const {
    if (o >= g.optionCount) return;
    const ChoiceOption& opt = g.options[o];
    int16_t len = int16_t(std::strlen(opt.label));
    if (len == 0) return;
    int16_t x = int16_t(ox + opt.x), y = int16_t(oy + opt.y);
    SetAttrRect(x, y, int16_t(x + len - 1), y, Cfg().Colors[color]);
  }
};

}  // namespace

int16_t RunChoiceLoop(DialogSpec* dialog, int16_t ox, int16_t oy) {
  const ChoiceView view{ox, oy};
  const int n = dialog->itemCount;
  ChoiceGroup* groups = dialog->items.groups;
  for (int i = 0; i < n; ++i) {
    ChoiceGroup& g = groups[i];
    g.currentOption =
        g.initialOption < g.optionCount ? g.initialOption : uint8_t(g.optionCount ? g.optionCount - 1 : 0);
    for (int o = 0; o < g.optionCount; ++o)
      PutText(int16_t(ox + g.options[o].x), int16_t(oy + g.options[o].y), g.options[o].label);
    view.Paint(g, g.currentOption, Color_DBCsrSet);
  }
  int gi = n > 0 ? dialog->firstItem % n : 0;
  int o = n > 0 ? groups[gi].currentOption : 0;
  if (n > 0) view.Paint(groups[gi], o, Color_DBCursor);

  for (;;) {
    uint16_t shift = 0;
    uint8_t key = uint8_t(ReadKey(&shift, kKeyWait) >> 8);
    if (n == 0) return 0;
    ChoiceGroup* g = &groups[gi];
    if (key == kKeyReturn) {
      g->currentOption = uint8_t(o);
      return 0;
    }
    if (key == kKeyEsc) return -1;
    if (key == g->nextOptionKey || key == g->prevOptionKey) {
      view.Paint(*g, o, Color_DBFrame);
      o = WrapStep(o, g->optionCount, key == g->nextOptionKey ? 1 : -1);
      g->currentOption = uint8_t(o);
      view.Paint(*g, o, Color_DBCursor);
      continue;
    }
    bool toNext = key == dialog->nextItemKey;
    bool toPrev = !toNext && key == dialog->prevItemKey;
    for (int j = 0; j < g->optionCount; ++j) {
      if (!HotKeyMatches(g->options[j].hotKey, g->options[j].flags, key, shift)) continue;
      view.Paint(*g, o, Color_DBFrame);
      g->currentOption = uint8_t(o = j);
      if (g->options[j].flags & kHotEnds) return 0;
      // A hot key that does not end the dialog moves on as the next-item key does.
      toNext = true;
      toPrev = false;
      break;
    }
    if (toNext || toPrev) {
      view.Paint(*g, o, Color_DBCsrSet);
      gi = WrapStep(gi, n, toNext ? 1 : -1);
      o = groups[gi].currentOption;
      view.Paint(groups[gi], o, Color_DBCursor);
    }
  }
}

}  // namespace zol
