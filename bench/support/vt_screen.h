// A small terminal screen: what a program has drawn on an xterm-like
// terminal, rebuilt from the bytes it wrote, so that a benchmark can tell
// when a frame is on the screen without a terminal program in between.
//
// It knows what curses programs use on TERM=xterm-256color: cursor moves,
// erasing, scroll regions, insert/delete, repeat, the DEC line-drawing set,
// UTF-8 text with wide characters. Colours and modes are read and dropped.
// Sequences a program sends to learn something from the terminal (device
// attributes, cursor reports, ...) are handed to `on_query` to be answered.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zolbench {

// One control sequence as the program sent it.
struct Control {
  enum Kind { kCsi, kOsc, kDcs } kind = kCsi;
  char prefix = 0;         // CSI: '<', '=', '>' or '?' before the numbers, else 0
  std::string params;      // CSI: "1;2"; OSC and DCS: the whole string
  std::string inter;       // CSI: intermediate bytes ('$', ' ', ...)
  char final = 0;          // CSI: the final byte
  bool bel = false;        // OSC: ended by BEL rather than ST
};

class VtScreen {
 public:
  VtScreen(int rows, int cols);

  // Feeds output bytes (they may stop anywhere, even inside a sequence).
  void Feed(std::string_view bytes);

  // Called for every sequence the screen does not act on by itself.
  std::function<void(const Control&)> on_query;

  int rows() const { return rows_; }
  int cols() const { return cols_; }
  int cursor_row() const { return y_; }  // 0-based
  int cursor_col() const { return x_; }
  // Whether the program has asked for application cursor keys (DECCKM):
  // a terminal then sends ESC O A rather than ESC [ A for the arrows.
  bool app_cursor_keys() const { return app_cursor_keys_; }
  // Whether left and right margins may be set (DECLRMM, mode 69), as on
  // xterm: scrolling, inserting and deleting then stay between them.
  bool margin_mode() const { return margin_mode_; }
  // A terminal without margins (unlike xterm) takes no mode 69 and so no
  // DECSLRM: a program that sets margins anyway is drawn as such a terminal
  // would draw it.
  void SetMarginsOffered(bool offered) { margins_offered_ = offered; }
  bool margins_offered() const { return margins_offered_; }
  // Row `y` as UTF-8 text, blanks as spaces, trailing blanks cut.
  std::string Row(int y) const;
  // All rows joined by '\n'.
  std::string Text() const;

 private:
  enum class State { kGround, kEsc, kEscInter, kCsi, kString, kStringEsc };

  void Byte(unsigned char c);
  void Executive(unsigned char c);
  void EscFinal(unsigned char c);
  void CsiFinal(unsigned char c);
  void Print(char32_t ch);
  void PutCell(const std::string& glyph, int width);
  void LineFeed();
  void ReverseLineFeed();
  void ScrollUp(int top, int bottom, int n);
  void ScrollDown(int top, int bottom, int n);
  void EraseCells(int y, int from, int to);  // [from, to)
  // Moves cells [left_, right_] of row `from` onto row `to`.
  void MoveCells(int from, int to);
  bool InsideMargins() const { return x_ >= left_ && x_ <= right_; }
  void Clamp();
  int Param(size_t i, int fallback) const;

  int rows_, cols_;
  std::vector<std::vector<std::string>> cells_;  // "" = right half of a wide character
  int x_ = 0, y_ = 0;
  bool wrap_pending_ = false;
  bool app_cursor_keys_ = false;
  bool margin_mode_ = false;
  bool margins_offered_ = true;
  int top_ = 0, bottom_;
  int left_ = 0, right_;  // the left and right margins, inclusive
  int saved_x_ = 0, saved_y_ = 0;
  bool g0_graphics_ = false, g1_graphics_ = false, shifted_out_ = false;
  char designating_ = 0;  // '(' or ')' while an ESC ( / ESC ) waits for its set
  std::string last_glyph_ = " ";
  int last_width_ = 1;

  State state_ = State::kGround;
  Control seq_;
  std::vector<int> numbers_;
  char32_t utf8_ = 0;
  int utf8_left_ = 0;
};

}  // namespace zolbench
