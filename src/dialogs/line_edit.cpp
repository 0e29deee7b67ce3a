#include "dialogs/line_edit.h"

#include <algorithm>
#include <cstring>

#include "platform/sjis/sjis.h"

namespace zol {

namespace {

bool IsLead(uint8_t b) { return platform::IsSjisLeadStrict(b); }
bool IsTrail(uint8_t b) { return platform::IsSjisTrail(b); }

// Bytes of the character at i, read from the start of the line.
int CharLen(const LineEdit& ed, int i) {
  if (i + 1 < ed.len && IsLead(uint8_t(ed.text[i])) && IsTrail(uint8_t(ed.text[i + 1]))) return 2;
  return 1;
}

// Start of the character that ends at pos. Characters are found from the
// start of the line: a trail byte may look like a lead byte, so reading
// backwards could land inside a character.
int CharStartBefore(const LineEdit& ed, int pos) {
  int i = 0, prev = 0;
  while (i < pos) {
    prev = i;
    i += CharLen(ed, i);
  }
  return prev;
}

void MarkDirty(LineEdit* ed, int from) { ed->dirty = std::min(ed->dirty, from); }

void RemoveAt(LineEdit* ed, int at, int n) {
  std::memmove(ed->text + at, ed->text + at + n, size_t(ed->len - at - n + 1));
  ed->len -= n;
  MarkDirty(ed, at);
}

void InsertAt(LineEdit* ed, int at, uint8_t ch) {
  std::memmove(ed->text + at + 1, ed->text + at, size_t(ed->len - at + 1));
  ed->text[at] = char(ch);
  ++ed->len;
}

// Drop whole characters from the end until `need` bytes are free.
bool MakeRoom(LineEdit* ed, int need) {
  if (ed->width - ed->len >= need) return true;
  if (!ed->pushOut) return false;
  while (ed->len > 0 && ed->width - ed->len < need) {
    int last = CharStartBefore(*ed, ed->len);
    RemoveAt(ed, last, ed->len - last);
  }
  ed->cur = std::min(ed->cur, ed->len);
  return ed->width - ed->len >= need;
}

}  // namespace

void LineBegin(LineEdit* ed, char* text, int width, bool pushOut) {
  *ed = LineEdit{text, width, 0, 0, pushOut, false, false, kLineClean, 0};
  int len = int(std::strlen(text));
  ed->len = len;
  if (len > width) {
    // A text longer than the line could never be edited safely: keep the
    // whole characters that fit.
    int i = 0;
    while (i < len) {
      int step = CharLen(*ed, i);
      if (i + step > width) break;
      i += step;
    }
    text[i] = '\0';
    ed->len = i;
  }
  ed->shown = ed->len;
}

void LineSettle(LineEdit* ed) {
  ed->swallowTrail = false;
  if (!ed->pending) return;
  ed->pending = false;
  --ed->cur;
  RemoveAt(ed, ed->cur, 1);
}

void LineLeft(LineEdit* ed, bool toStart) {
  LineSettle(ed);
  if (ed->cur == 0) return;
  ed->cur = toStart ? 0 : CharStartBefore(*ed, ed->cur);
}

void LineRight(LineEdit* ed, bool toEnd) {
  LineSettle(ed);
  if (ed->cur >= ed->len) return;
  ed->cur = toEnd ? ed->len : ed->cur + CharLen(*ed, ed->cur);
}

void LineBackspace(LineEdit* ed) {
  LineSettle(ed);
  if (ed->cur == 0) return;
  int start = CharStartBefore(*ed, ed->cur);
  RemoveAt(ed, start, ed->cur - start);
  ed->cur = start;
}

void LineDelete(LineEdit* ed) {
  LineSettle(ed);
  if (ed->cur >= ed->len) return;
  RemoveAt(ed, ed->cur, CharLen(*ed, ed->cur));
}

void LineInsert(LineEdit* ed, uint8_t ch) {
  if (ed->swallowTrail) {
    ed->swallowTrail = false;
    if (IsTrail(ch)) return;
  }
  if (ed->pending) {
    if (IsTrail(ch)) {
      // Room for this byte was kept when the lead byte came.
      ed->pending = false;
      InsertAt(ed, ed->cur, ch);
      MarkDirty(ed, ed->cur - 1);
      ++ed->cur;
      return;
    }
    LineSettle(ed);
  }
  bool lead = IsLead(ch);
  if (!MakeRoom(ed, lead ? 2 : 1)) {
    ed->swallowTrail = lead;
    return;
  }
  InsertAt(ed, ed->cur, ch);
  if (lead) {
    ed->pending = true;
  } else {
    MarkDirty(ed, ed->cur);
  }
  ++ed->cur;
}

void LineReplaced(LineEdit* ed) {
  ed->pending = false;
  ed->swallowTrail = false;
  ed->len = int(std::strlen(ed->text));
  ed->cur = 0;
  ed->dirty = 0;
  ed->shown = ed->width;  // the whole line is blanked before the new text
}

bool LineTakeDraw(LineEdit* ed, LineDraw* draw) {
  if (ed->pending) return false;
  if (ed->dirty == kLineClean && ed->shown <= ed->len) {
    ed->shown = ed->len;
    return false;
  }
  draw->from = ed->dirty;
  draw->blankFrom = ed->len;
  draw->blankTo = std::max(ed->shown, ed->len);
  ed->dirty = kLineClean;
  ed->shown = ed->len;
  return true;
}

}  // namespace zol
