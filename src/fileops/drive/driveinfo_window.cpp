// The I command's window: dialog 33, its label lines completed in place.
#include <cstdio>
#include <cstring>

#include "core/keycodes.h"
#include "core/panelstate.h"
#include "dialogs/catalogue.h"
#include "dialogs/dialog_engine.h"
#include "fileops/drive/driveinfo.h"
#include "panel/textformat.h"
#include "platform/sjis/sjis.h"

namespace zol {

namespace {

// Text numbers of dialog 33, in the order of its texts.
enum InfoText : int {
  // The numbers left out (1, 4, 13) are texts this code never writes to.
  kTextDrive = 0,
  kTextCurrentDir = 2,
  kTextRealPath = 3,
  kTextKind = 5,
  kTextTotal = 6,
  kTextUsed = 7,
  kTextAvailable = 8,
  kTextBytesPerSector = 9,
  kTextSectorsPerCluster = 10,
  kTextSectorsPerFat = 11,
  kTextRootEntries = 12,
  kTextExchange = 14,
  kTextVersion = 15,
};

// Writes `value` into a label line from byte `at`, never past its end.
void PutInLine(int text, int at, const char* value) {
  // Overwrites only the bytes of the value, so the label before it and whatever follows stay. No
  // NUL is copied: with size 40 and at 30, room is 9 and byte 39, the last, is never touched.
  int size = 0;
  char* line = DialogTextBuffer(kDlgDriveInfo, text, &size);
  if (!line || at >= size - 1) return;
  size_t room = size_t(size - 1 - at);
  size_t len = std::strlen(value);
  std::memcpy(line + at, value, len < room ? len : room);
}

// Replaces a whole buffer text.
void SetText(int text, const char* value) {
  int size = 0;
  char* line = DialogTextBuffer(kDlgDriveInfo, text, &size);
  if (!line || size <= 0) return;
  std::snprintf(line, size_t(size), "%s", value);
}

// Right-aligns the number in exactly `width` columns, then adds a space and the unit. The fixed
// width keeps the units lined up and lets a later, shorter number cover all of an earlier, longer
// one.
void PutGrouped(int text, int at, int width, uint64_t value, const char* unit) {
  char grouped[kThousandsSize], out[48], format[16];
  FormatBytesToFit(value, width, grouped);
  // The format is itself built first: width 13 gives "%13.13s %s", which both pads and cuts the
  // number to 13 characters.
  std::snprintf(format, sizeof format, "%%%d.%ds %%s", width, width);
  std::snprintf(out, sizeof out, format, grouped, unit);
  PutInLine(text, at, out);
}

const char* KindText(DriveKind kind) {
  switch (kind) {
    case kDriveNormal: return platform::Sj("通常のドライブ");
    case kDriveSubst: return platform::Sj("ＳＵＢＳＴドライブ");
    case kDriveRemote: return platform::Sj("リモートドライブ");
    default: return platform::Sj("無効なドライブ");
  }
}

}  // namespace

void FillDriveInfo(const DriveFigures& f) {
  // Both pointers are kept while Sj is called again below, so its results must outlive later
  // calls.
  const char* bytes = platform::Sj("バイト");
  const char* pieces = platform::Sj("個");
  char letter[2] = {char(f.letter), 0};
  PutInLine(kTextDrive, 16, letter);
  SetText(kTextCurrentDir, g_Panel.currentPath);
  SetText(kTextRealPath, f.realPath);
  SetText(kTextKind, KindText(f.kind));
  SetText(kTextExchange, platform::Sj(f.removable ? "可能" : "不可能"));
  // The counts are unsigned; without this test, more available than total would wrap to a huge
  // used figure.
  const uint64_t used = f.totalBytes >= f.availableBytes ? f.totalBytes - f.availableBytes : 0;
  PutGrouped(kTextTotal, 20, 13, f.totalBytes, bytes);
  PutGrouped(kTextUsed, 20, 13, used, bytes);
  PutGrouped(kTextAvailable, 20, 13, f.availableBytes, bytes);
  PutGrouped(kTextBytesPerSector, 20, 13, f.bytesPerSector, bytes);
  char text[32];
  // Three columns are enough: the count is a byte plus one, at most 256.
  std::snprintf(text, sizeof text, "%3d %s", f.sectorsPerCluster, pieces);
  PutInLine(kTextSectorsPerCluster, 30, text);
  PutGrouped(kTextSectorsPerFat, 20, 13, f.sectorsPerFat, pieces);
  PutGrouped(kTextRootEntries, 24, 9, f.rootEntries, pieces);
  // The minor number is printed in decimal, so 0616h shows as 6.22.
  std::snprintf(text, sizeof text, "%1d.%02d", f.version >> 8, f.version & 0xFF);
  PutInLine(kTextVersion, 18, text);
}

uint8_t ShowDriveInfo() {
  DriveFigures figures;
  // A drive without a parameter block ends here, before any text of the dialog is changed.
  if (!ReadDriveFigures(g_Panel.currentPath[0], &figures)) return kCodeBell;
  FillDriveInfo(figures);
  RunDialog(Dialog(kDlgDriveInfo));
  return 0;
}

}  // namespace zol
