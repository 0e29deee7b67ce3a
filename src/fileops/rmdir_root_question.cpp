/*
 * Asks for confirmation before a drive's root is emptied, showing the host directory the drive
 * stands for, and answers true only when the dialog is accepted with the run option current. If
 * the root has no host path, the answer is false without a question.
 */
#include "fileops/rmdir_root_question.h"

#include <algorithm>
#include <string>

#include "dialogs/dialog_engine.h"
#include "fileops/command_steps.h"
#include "platform/dos/dos.h"
#include "platform/sjis/sjis.h"

namespace zol {

namespace {

using namespace platform::keys;

constexpr uint8_t kWidth = 80;
constexpr size_t kPathWidth = 74;
constexpr uint8_t kAnswerRun = 0;
constexpr uint8_t kAnswerStop = 1;

}  // namespace

bool ConfirmDriveRootRemoval(int drive) {
  const char root[] = {char('A' + drive), ':', '\\', 0};
  std::string host;
  if (platform::DosToHostPath(root, &host) != 0) return false;
  // Static because texts, initialised on the first call only, keeps this pointer; each call
  // rewrites the buffer, so the dialog shows the drive now asked about.
  static char shown[kPathWidth + 8];
  std::string sjis;
  platform::Utf8ToSjis(host, &sjis);  // what has no Shift-JIS form shows as '?'
  // At most 81 of the 82 bytes are filled, leaving room for the NUL.
  sjis = sjis.substr(0, sizeof shown - 1);
  std::copy(sjis.begin(), sjis.end(), shown);
  shown[sjis.size()] = 0;
  CutToWidth(shown, kPathWidth);

  static DialogText texts[] = {
      {6, 1, platform::Sj("ドライブのルートです。次のディレクトリの中身をすべて削除します。")},
      {3, 3, shown},
      {6, 5, platform::Sj("本当に削除してよろしいですか？")},
  };
  static const ChoiceOption options[] = {
      {31, 7, kKeyY, kHotEnds, platform::Sj(" Y:実行 ")},
      {41, 7, kKeyN, kHotEnds, platform::Sj(" N:中止 ")},
  };
  static ChoiceGroup group{2, kAnswerStop, kAnswerStop, kKeyRight, kKeyLeft, options};
  group.initialOption = kAnswerStop;  // RETURN alone empties nothing
  static DialogSpec dialog{uint8_t(kDialogChoice | kDialogBell), kWidth, 9, 3, texts, 1, 0, kNoKey, kNoKey, {}};
  dialog.items.groups = &group;
  return RunDialog(&dialog) == kDialogAccepted && group.currentOption == kAnswerRun;
}

}  // namespace zol
