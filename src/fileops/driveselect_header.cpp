/*
 * Turns the pending-operation bits into what the drive selection shows: the dialog id and the
 * blinking top-row header both go through DestinationOf, so they name the same destination kind.
 */
#include "fileops/driveselect_header.h"

#include <cstdio>

#include "common/configblock.h"
#include "core/panelstate.h"
#include "dialogs/catalogue.h"
#include "screen/textscreen.h"

namespace zol {

namespace {

// The first bit set wins in the order copy, move, unpack; with none of them *kind stays unset, so
// callers test the result before reading it.
bool DestinationOf(uint16_t pending, DestinationKind* kind) {
  if (pending & kPendingCopy) *kind = DestinationKind::Copy;
  else if (pending & kPendingMove) *kind = DestinationKind::Move;
  else if (pending & kPendingUnpack) *kind = DestinationKind::Unpack;
  else return false;
  return true;
}

}  // namespace

int DriveDialogFor(uint16_t pending) {
  DestinationKind kind;
  if (!DestinationOf(pending, &kind)) return kDlgChangeDrive;
  switch (kind) {
    case DestinationKind::Copy: return kDlgCopyDrive;
    case DestinationKind::Move: return kDlgMoveDrive;
    case DestinationKind::Unpack: break;
  }
  return kDlgUnpackDrive;
}

bool DriveSelectHeader(uint16_t pending) {
  DestinationKind kind;
  if (!DestinationOf(pending, &kind)) return false;
  char header[96];
  std::snprintf(header, sizeof header, "%s%s", DestinationPrompt(kind), DestinationAbortNote());
  PutTextAttr(0, 0, header, uint16_t(Cfg().Colors[Color_Title] | kAttrBlink));
  return true;
}

}  // namespace zol
