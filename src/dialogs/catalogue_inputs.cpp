// Input dialogs of the catalogue, with the history areas of their fields.
#include <cstddef>
#include <cstring>

#include "dialogs/catalogue.h"
#include "dialogs/catalogue_build.h"
#include "dialogs/history_page.h"

namespace zol::catalogue {

namespace {

// Given as the size of a field's history area. The offset cannot mark its absence, because 0 is
// also a valid offset into the page.
constexpr uint16_t kNoHistory = 0;

// Offsets are kept in 16 bits, so the areas of HistoryPage used here must start below 65536.
constexpr uint16_t AreaOffset(size_t offset) { return uint16_t(offset); }

InputField Field(uint8_t x, uint8_t width, uint16_t offset, uint16_t size, char* text) {
  return InputField{x, 3, width, 0, offset, size, text};
}

void BuildNames(DialogSpec* t) {
  struct Name {
    int no;
    uint8_t textX;
    const char* utf8;
    uint8_t fieldX;
    uint16_t offset, size;
  };
  static const Name names[] = {
      {kDlgWildcard, 6, "ワイルドカードを指定してください。", 16, 0, kNoHistory},
      {kDlgRename, 7, "新しい名前を入力して下さい。", 15, AreaOffset(offsetof(HistoryPage, newName)), 512},
      {kDlgMakeDir, 7, "作成するディレクトリ名を入力して下さい。", 21, 0, kNoHistory},
      {kDlgDestName, 7, "コピー先ファイル名を指定して下さい。", 19, AreaOffset(offsetof(HistoryPage, destName)), 512},
      {kDlgSearchDir, 6, "検索ディレクトリを指定して下さい。", 16, AreaOffset(offsetof(HistoryPage, searchDir)), 512},
      {kDlgSearchFile, 7, "検索ファイル名を入力して下さい。", 16, AreaOffset(offsetof(HistoryPage, searchFile)), 512},
  };
  // Width 42 for the new name, 54 for the new directory, 50 for the
  // destination name, 46 for the others.
  static const uint8_t widths[] = {46, 42, 54, 50, 46, 46};
  constexpr uint8_t kNameWidth = 12;
  static char buffers[CountOf(names)][kPatternBytes];
  static DialogText texts[CountOf(names)][1];
  static InputField fields[CountOf(names)];
  // names and widths are paired by index, so both lists must keep the same order. The new name
  // shows how the numbers fit: its field starts at 15, is 12 wide and leaves 15 of the 42 columns.
  for (size_t i = 0; i < CountOf(names); ++i) {
    const Name& n = names[i];
    texts[i][0] = DialogText{n.textX, 1, S(n.utf8)};
    // Each field writes into a buffer of its own, 14 bytes for 12 columns, so an answer in one
    // name dialog leaves the others alone.
    fields[i] = Field(n.fieldX, kNameWidth, n.offset, n.size, buffers[i]);
    t[n.no] = MakeDialog(kDialogInput, false, widths[i], 5, texts[i], 1, Input(&fields[i]), 1);
  }
}

void BuildLines(DialogSpec* t) {
  constexpr uint8_t kLineWidth = 74;
  // Holds 160 bytes, more than the 74 columns of the field; the archive name below gets exactly
  // the field's width and a NUL.
  static char commandLine[kCommandLineBytes];
  static DialogText command[] = {{26, 1, S("コマンドを入力してください。")}};
  static InputField commandField = Field(3, kLineWidth, AreaOffset(offsetof(HistoryPage, commandLine)),
                                         sizeof(HistoryPage::commandLine), commandLine);
  t[kDlgCommand] = MakeDialog(kDialogInput, false, 80, 5, command, CountOf(command), Input(&commandField), 1);

  static char archive[kLineWidth + 1];
  static DialogText pack[] = {{19, 1, S("圧縮先の書庫ファイルを指定してください。")}};
  static InputField packField = Field(3, kLineWidth, 0, kNoHistory, archive);
  t[kDlgPackName] = MakeDialog(kDialogInput, false, 80, 5, pack, CountOf(pack), Input(&packField), 1);
}

// The records are local statics, so BuildParameter and ParameterField reach the same three, and
// asking for one before the table exists works too.
InputField* ParameterFields() {
  constexpr uint8_t kLineWidth = 74;
  static char buffers[3][kLineWidth + 1];
  static InputField fields[3] = {
      Field(3, kLineWidth, AreaOffset(offsetof(HistoryPage, parameter1)), sizeof(HistoryPage::parameter1), buffers[0]),
      Field(3, kLineWidth, AreaOffset(offsetof(HistoryPage, parameter2)), sizeof(HistoryPage::parameter2), buffers[1]),
      Field(3, kLineWidth, AreaOffset(offsetof(HistoryPage, parameter3)), sizeof(HistoryPage::parameter3), buffers[2]),
  };
  return fields;
}

// The second line is the prompt, a buffer of 74 spaces the macro expansion
// copies the parameter's prompt into.
void BuildParameter(DialogSpec* t) {
  static char prompt[kPromptBytes];
  // Fills 74 bytes and leaves the last one zero as the terminator.
  std::memset(prompt, ' ', kPromptBytes - 1);
  // Text number 1 must match the position of prompt in the array below.
  RegisterTextBuffer(kDlgParameter, 1, prompt, kPromptBytes);
  static DialogText texts[] = {{25, 1, S("パラメータを入力してください。")}, {4, 2, prompt}};
  // Starts on the first parameter; the text buffer and the history area change together with the
  // field a caller puts in its place.
  t[kDlgParameter] = MakeDialog(kDialogInput, false, 80, 5, texts, CountOf(texts), Input(&ParameterFields()[0]), 1);
}

}  // namespace

void BuildInputDialogs(DialogSpec* t) {
  BuildNames(t);
  BuildLines(t);
  BuildParameter(t);
}

}  // namespace zol::catalogue

namespace zol {

InputField* ParameterField(int n) {
  if (n < 0 || n > 2) return nullptr;
  return &catalogue::ParameterFields()[n];
}

}  // namespace zol
