/*
 * Builds the dialog table once, on first use, and hands out pointers into it. The accessors for
 * dialogs, the drive field and the text buffers force that build first, because the builders also
 * fill the buffer registry searched here. The builders run inside that initialisation, so none of
 * them may call these accessors.
 */
#include "dialogs/catalogue.h"

#include "dialogs/catalogue_build.h"

namespace zol {

namespace {

struct TextBuffer {
  int dialog = -1;
  int text = -1;
  char* buffer = nullptr;
  int size = 0;
};

TextBuffer g_TextBuffers[24];
int g_TextBufferCount = 0;

DialogSpec* Table() {
  static DialogSpec* table = [] {
    static DialogSpec specs[kDialogCount];
    catalogue::BuildChoiceDialogs(specs);
    catalogue::BuildOptionDialogs(specs);
    catalogue::BuildInputDialogs(specs);
    return specs;
  }();
  return table;
}

}  // namespace

namespace catalogue {

void RegisterTextBuffer(int dialog, int text, char* buffer, int size) {
  // When the registry is full the entry is dropped and its lookup yields null. The catalogue
  // registers 17 of the 24: 16 drive information lines and the parameter prompt.
  if (g_TextBufferCount >= int(sizeof g_TextBuffers / sizeof g_TextBuffers[0])) return;
  g_TextBuffers[g_TextBufferCount++] = TextBuffer{dialog, text, buffer, size};
}

}  // namespace catalogue

DialogSpec* Dialog(int no) {
  if (no < 0 || no >= kDialogCount) return nullptr;
  return &Table()[no];
}

ValueField* DriveField() {
  Table();
  return catalogue::SharedDriveField();
}

char* DialogTextBuffer(int no, int text, int* size) {
  Table();
  for (int i = 0; i < g_TextBufferCount; ++i) {
    const TextBuffer& b = g_TextBuffers[i];
    if (b.dialog != no || b.text != text) continue;
    if (size) *size = b.size;
    return b.buffer;
  }
  if (size) *size = 0;
  return nullptr;
}

const char* DestinationPrompt(DestinationKind kind) {
  switch (kind) {
    case DestinationKind::Copy:
      return catalogue::S("     コピー先ディレクトリを指定して下さい。 ");
    case DestinationKind::Move:
      return catalogue::S("      移動先ディレクトリを指定して下さい。  ");
    case DestinationKind::Unpack:
      break;
  }
  return catalogue::S("      解凍先ディレクトリを指定して下さい。  ");
}

const char* DestinationAbortNote() { return catalogue::S(" （ 中止：ＳＨＩＦＴ＋ＥＳＣ ）     "); }

}  // namespace zol
