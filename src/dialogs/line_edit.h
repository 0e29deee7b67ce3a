// Editing one line of Shift-JIS text in a buffer of width + 1 bytes. The
// cursor always stands between whole characters, and a double-byte character
// is never cut in two: not by the cursor keys, BS and DEL, nor at the right
// end of a full line (a lead byte without room for its trail byte is
// refused; pushing out removes a whole character).
//
// A lead byte waits in the text until its trail byte arrives; the line is
// drawn again only once the character is whole. Whatever else arrives
// instead takes the lone lead byte out first.
//
// The editor only tracks what must be drawn again: cells from `dirty` to the
// end of the text, and the cells from the text's end up to `shown` that must
// be blanked.
#pragma once
#include <cstdint>

namespace zol {

struct LineEdit {
  char* text;
  int width;
  int len;
  int cur;            // byte position of the cursor, 0 .. len
  bool pushOut;       // a full line drops its last character for a new one
  bool pending;       // the byte before cur is a lead byte waiting for its trail
  bool swallowTrail;  // a refused lead byte: its trail byte is refused too
  int dirty;          // first byte to draw again; kLineClean when none
  int shown;          // cells the line occupied when last drawn
};

constexpr int kLineClean = 0x7FFF;

// Start editing `text` (cut to `width` bytes at a character boundary if it
// is longer), cursor at the start, nothing to draw yet beyond what the
// caller draws at first.
void LineBegin(LineEdit* ed, char* text, int width, bool pushOut);

void LineLeft(LineEdit* ed, bool toStart);
void LineRight(LineEdit* ed, bool toEnd);
void LineBackspace(LineEdit* ed);
void LineDelete(LineEdit* ed);
// A typed byte (20h and above).
void LineInsert(LineEdit* ed, uint8_t ch);
// The text was replaced in the buffer (history): cursor to the start, the
// whole line to be drawn again.
void LineReplaced(LineEdit* ed);
// Any key that does not go on with the text: a waiting lead byte can no
// longer become a character and is taken out.
void LineSettle(LineEdit* ed);

// What to draw now: true with the range when something changed and no lead
// byte is waiting. Marks the line as drawn.
struct LineDraw {
  int from;       // draw text + from at column from (when from < len)
  int blankFrom;  // blank columns blankFrom .. blankTo - 1
  int blankTo;
};
bool LineTakeDraw(LineEdit* ed, LineDraw* draw);

}  // namespace zol
