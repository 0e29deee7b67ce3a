// The token table: one piece of a template made into its line, repeated for
// every marked file when it names the current marked file.
#include <cctype>
#include <cstring>
#include <string>

#include "commands/command_list.h"
#include "commands/command_list_parts.h"
#include "commands/expansion.h"
#include "commands/sjis_text.h"
#include "common/configblock.h"
#include "core/panelstate.h"
#include "core/startstate.h"
#include "dialogs/catalogue.h"
#include "dialogs/dialog_engine.h"
#include "panel/filelist.h"
#include "panel/marks.h"
#include "panel/panes.h"
#include "platform/dos/dos.h"
#include "platform/sjis/sjis.h"

namespace zol {

namespace {

// Reads up to the first NUL or `size` bytes, so a field filled to its end without a NUL is not
// read past.
std::string Name(const char* name, size_t size) { return std::string(name, strnlen(name, size)); }

// The token letter as the table knows it: ASCII letters in either case.
char LetterOf(const PieceToken& t) {
  // A "$" at the very end of a piece has an empty letter. It gives 0, which matches no case in
  // Token and so adds nothing of its own.
  if (t.letter.size() != 1) return 0;
  return char(std::tolower(uint8_t(t.letter[0])));
}

// These letters make Piece repeat the line for each marked file. Token turns them away when
// nothing is marked, and its cases for "f", "n", "p" and "\" rely on that before they use the mark
// record.
bool IsPerFile(char letter) {
  return letter == '*' || letter == 'f' || letter == 'n' || letter == 'p' || letter == '\\';
}

// A text in double quotes at the start of a token's text: the prompt of a
// parameter, taken out of the text that follows.
std::string TakePrompt(std::string* text) {
  // With `"Name".TXT` the prompt is `Name` and `.TXT` stays as text. Without a closing quote the
  // whole rest becomes the prompt.
  if (text->empty() || (*text)[0] != '"') return "";
  const size_t close = text->find('"', 1);
  std::string prompt = text->substr(1, close == std::string::npos ? std::string::npos : close - 1);
  text->erase(0, close == std::string::npos ? text->size() : close + 1);
  return prompt;
}

// The name of "$%": up to the next "%", which is dropped.
std::string TakeVariable(std::string* text) {
  // The first "%" was the token's letter, so `TMP%\X` arrives here and gives the name `TMP`,
  // leaving `\X`.
  const size_t close = text->find('%');
  std::string name = text->substr(0, close);
  text->erase(0, close == std::string::npos ? text->size() : close + 1);
  return name;
}

// What "$c" appends: the current path, in the file pane with the cursor
// file's name after it (and a backslash between unless at a root).
std::string CursorPath(int16_t pane, int16_t row, bool withPath) {
  std::string path = withPath ? Name(g_Panel.currentPath, kPathSize) : "";
  // The row table belongs to the file pane. In the tree, or with a row outside the table, there is
  // no cursor file and the result is the path alone, or empty without `withPath`.
  const int16_t entry = pane == kFilePane && row >= 0 && row < kMaxPaneRows ? g_RowTable[row] : kNoEntry;
  if (entry < 0 || entry >= g_FileList.count) return path;
  if (withPath && (path.empty() || path.back() != '\\')) path += '\\';
  return path + Name(EntryAt(entry).name, sizeof EntryAt(entry).name);
}

// The extension cut off: a "." after the last backslash ends the text.
void CutExtension(std::string* text) {
  // The search starts after the last backslash, so the dot in `A:\X.Y\README` is left alone. It
  // takes the first dot there: `A.B.C` becomes `A`.
  const size_t bs = FindLastSingleByte(*text, '\\');
  const size_t dot = FindSingleByte(*text, '.', bs == std::string::npos ? 0 : bs + 1);
  if (dot != std::string::npos) text->resize(dot);
}

}  // namespace

Expansion::Expansion(int16_t pane, int16_t row, std::string startDir, uint32_t used, uint32_t limit)
    : pane_(pane), row_(row), startDir_(std::move(startDir)), used_(used), limit_(limit) {
  // The fields are cleared so that an answer from an earlier expansion is not offered again, and
  // `asked_` gets its first values here.
  for (int i = 0; i < kParameterCount; ++i) {
    asked_[i] = false;
    if (InputField* f = ParameterField(i)) f->text[0] = 0;
  }
}

// `n` counts from 0. "$3" with two files marked asks for index 2, which shows the message and
// gives the whole list up.
int16_t Expansion::MarkedFile(int16_t n, std::string* line) {
  if (n < 0 || n >= g_Panel.markCount) return NoMarksMessage();
  const MarkRecord& rec = MarkRecords()[n];
  if (rec.pathSlot < 0 || rec.pathSlot >= Cfg().MarkPathMax) return NoMarksMessage();
  // The directory is appended straight to the line and brings its own backslash where one is
  // needed, so the name follows without a separator.
  if (ResolveMarkDir(Cfg().PathOptimize, MarkPaths()[rec.pathSlot], line) != 0) return kListAbandoned;
  *line += Name(rec.name, sizeof rec.name);
  return kListBuilt;
}

int16_t Expansion::NoMarksMessage() {
  RunDialog(Dialog(kDlgNoMarks));
  return kListAbandoned;
}

int16_t Expansion::Parameter(int k, const std::string& prompt, std::string* line) {
  InputField* field = ParameterField(k);
  // Each parameter is asked once per expansion. A second "$i", or the same one in the line of the
  // next marked file, reuses the text in the field, and its prompt is not shown.
  if (!asked_[k]) {
    int size = 0;
    if (char* shown = DialogTextBuffer(kDlgParameter, 1, &size)) {
      // Spaces first, so that a short prompt leaves nothing of a longer one shown before it.
      std::memset(shown, ' ', size_t(size - 1));
      size_t n = 0;
      // Cut at a character boundary: the line has size - 1 cells.
      for (size_t len; n < prompt.size() && n + (len = platform::SjisCharLen(prompt, n)) <= size_t(size - 1);) n += len;
      std::memcpy(shown, prompt.data(), n);
      shown[size - 1] = 0;
    }
    DialogSpec* dialog = Dialog(kDlgParameter);
    // One dialog serves all three parameters, so its input field must be set before it runs.
    dialog->items.input = field;
    if (RunDialog(dialog) != kDialogAccepted) return kListAbandoned;
    asked_[k] = true;
  }
  *line += field->text;
  return kListBuilt;
}

int16_t Expansion::Token(const PieceToken& token, int16_t n, std::string* line, bool* perFile, bool* end) {
  // A copy, because a prompt or variable name is cut from its front and the same token is expanded
  // again for the next marked file.
  std::string text = token.text;
  char letter = LetterOf(token);
  // Resolved before the per-file test, so that "$?" repeats the line when files are marked.
  // Otherwise it stands for the cursor file, or in the tree for the first parameter.
  if (letter == '?') letter = g_Panel.markCount > 0 ? '*' : (pane_ == kFilePane ? 'c' : 'i');
  if (IsPerFile(letter)) {
    *perFile = true;
    if (g_Panel.markCount <= 0) return NoMarksMessage();
  }
  // Null only when nothing is marked, as Piece keeps `n` below the mark count after its first
  // pass.
  const MarkRecord* cur = n < g_Panel.markCount ? &MarkRecords()[n] : nullptr;
  int16_t r = kListBuilt;
  switch (letter) {
    case '$': *line += '$'; break;
    case 'c': *line += CursorPath(pane_, row_, true); break;
    case 'b': case '&': {
      // The path is put in front only when PathOptimize is 0; otherwise the name stands alone.
      std::string part = CursorPath(pane_, row_, Cfg().PathOptimize == 0);
      if (letter == 'b') CutExtension(&part);
      *line += part;
      break;
    }
    case '!': if (pane_ == kFilePane) *line += CursorPath(pane_, row_, false); break;
    case 'd': *line += Name(g_Panel.currentPath, kPathSize); break;
    case 'o': *line += startDir_; break;
    // The flag makes ExpandCommandList add the "del" line and write the file once all lines fit.
    case '@': usedListFile_ = true; *line += Name(ListFilePath(), kListFilePathSize); break;
    case 'w': {
      std::string dir = Name(ListFilePath(), kListFilePathSize);
      const size_t bs = FindLastSingleByte(dir, '\\');
      dir.resize(bs == std::string::npos ? 0 : bs + 1);
      // The trailing backslash goes, except at a root, where it is part of the path.
      if (!IsRootText(dir) && !dir.empty()) dir.pop_back();
      *line += dir;
      break;
    }
    case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9':
      r = MarkedFile(int16_t(letter - '1'), line);
      break;
    case '0': r = MarkedFile(9, line); break;
    case 'a': r = MarkedFile(0, line); break;
    // With no marks the index is -1, which MarkedFile answers with the message.
    case 'z': r = MarkedFile(int16_t(g_Panel.markCount - 1), line); break;
    case '_':
      if (g_Panel.markCount <= 0) return NoMarksMessage();
      // All names go into one line, so many marks can bring it over the limit that Piece checks.
      for (int16_t i = 0; i < g_Panel.markCount && r == kListBuilt; ++i) {
        if (i) *line += ' ';
        r = MarkedFile(i, line);
      }
      break;
    case '*': r = MarkedFile(n, line); break;
    case 'f': *line += Name(cur->name, sizeof cur->name); break;
    case 'n': {
      std::string name = Name(cur->name, sizeof cur->name);
      // Without a dot the search gives npos, and substr then takes the whole name.
      const size_t dot = FindSingleByte(name, '.');
      *line += name.substr(0, dot);
      break;
    }
    case 'p': {
      if (cur->pathSlot < 0 || cur->pathSlot >= Cfg().MarkPathMax) return NoMarksMessage();
      std::string dir;
      if (ResolveMarkDir(Cfg().PathOptimize, MarkPaths()[cur->pathSlot], &dir) != 0) return kListAbandoned;
      // The second byte of a Shift-JIS character can equal a backslash. The single-byte search
      // confirms that the last byte is a real one before it is dropped.
      if (!dir.empty() && dir.back() == '\\' && FindLastSingleByte(dir, '\\') == dir.size() - 1 && !IsRootText(dir))
        dir.pop_back();
      *line += dir;
      break;
    }
    case '\\':
      // The path as recorded, not shortened by ResolveMarkDir as for "$*" and "$p".
      if (cur->pathSlot < 0 || cur->pathSlot >= Cfg().MarkPathMax) return NoMarksMessage();
      *line += Name(MarkPaths()[cur->pathSlot].path, kMarkPathTextSize);
      *line += Name(cur->name, sizeof cur->name);
      break;
    case 'i': case 'j': case 'k': {
      // Taken out even if the parameter was asked before, or the quoted prompt would end up in the
      // command.
      const std::string prompt = TakePrompt(&text);
      r = Parameter(letter - 'i', prompt, line);
      break;
    }
    case '%': {
      std::string value;
      // The name is removed from the text whether or not the variable exists; an unset one adds
      // nothing.
      if (platform::DosGetEnv(TakeVariable(&text), &value)) *line += value;
      break;
    }
    case '\'':
      *end = true;
      return kListBuilt;
    default:
      break;  // unknown, and the separators of a sixteenth piece: nothing
  }
  if (r != kListBuilt) return r;
  *line += text;
  return kListBuilt;
}

// With 16300 bytes taken and a limit of 16384, a line of 82 characters still fits (16300 + 82 + 2)
// and one of 83 does not. The last NUL is only reserved here; Finish adds it.
int16_t Expansion::AddLine(const std::string& line) {
  // The line, its NUL and the NUL that ends the list.
  if (used_ + list_.size() + line.size() + 2 > limit_) {
    RunDialog(Dialog(kDlgEmsShort));
    return kListTooLarge;
  }
  list_ += line;
  list_ += '\0';
  return kListBuilt;
}

int16_t Expansion::Piece(std::string_view piece) {
  const SplitPiece split = SplitAtTokens(piece);
  // The first pass runs even without marks, since only expanding the tokens shows whether the
  // piece is per file.
  for (int16_t n = 0;; ++n) {
    std::string line = split.head;
    bool perFile = false, end = false;
    for (const PieceToken& t : split.tokens) {
      const int16_t r = Token(t, n, &line, &perFile, &end);
      if (r != kListBuilt) return r;
      if (end) break;
    }
    // Measured after expansion: 125 characters pass, 126 give the whole list up.
    if (line.size() > size_t(kMaxLineChars)) {
      RunDialog(Dialog(kDlgLineTooLong));
      return kListAbandoned;
    }
    // An empty line would end the list for the launcher and drop what follows.
    if (!line.empty()) {
      const int16_t r = AddLine(line);
      if (r != kListBuilt) return r;
    }
    // With three marks a per-file piece makes passes 0, 1 and 2, then stops as 2 + 1 reaches the
    // count. Other pieces stop after one.
    if (!perFile || n + 1 >= g_Panel.markCount) return kListBuilt;
  }
}

}  // namespace zol
