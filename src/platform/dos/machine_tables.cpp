/*
 * Finds the DOS services' tables in shared memory and reads or changes them in place. Drive
 * records come through DriveTable, which attaches the machine when none is present. The current
 * directory lives in a drive's CDS path, where root_length splits the root from the relative part
 * that CurrentRel and SetCurrentRel handle.
 */
#include "platform/dos/machine_tables.h"

#include <cstring>

#include "platform/memory/memory.h"

namespace platform::dosimpl {

HostDriveTable* DriveTable() {
  if (!MachinePresent() && MachineAttach() != 0) return nullptr;
  return reinterpret_cast<HostDriveTable*>(MachineHostArea());
}

const HostDriveRecord* MappedDrive(int drive) {
  if (drive < 0 || drive >= kDriveCount) return nullptr;
  HostDriveTable* t = DriveTable();
  // The eighth byte compared is the literal's terminating zero.
  if (!t || std::memcmp(t->magic, "ZOLDRV1", 8) != 0) return nullptr;
  const HostDriveRecord* r = &t->drives[drive];
  return (r->flags & kDrivePresent) ? r : nullptr;
}

DosCdsEntry* CdsEntry(int drive) {
  return reinterpret_cast<DosCdsEntry*>(FarPtr(SharedFar(uint16_t(kCdsOff + drive * kCdsEntrySize))));
}

const char* CurrentRel(int drive) {
  DosCdsEntry* e = CdsEntry(drive);
  // With "C:\SRC\A" and root_length 6, p is at "\A" and the result is "A".
  const char* p = e->path + e->root_length;
  return *p == '\\' ? p + 1 : p;
}

void SetCurrentRel(int drive, const char* rel) {
  DosCdsEntry* e = CdsEntry(drive);
  size_t root = e->root_length;
  size_t len = std::strlen(rel);
  char* p = e->path + root;
  // "C:\" at the root of a plain drive; a SUBST or network root ("C:\SRC")
  // carries no backslash of its own.
  if (root == 2 || len > 0) *p++ = '\\';
  std::memcpy(p, rel, len);
  p[len] = 0;
}

size_t MaxCurrentRel(int drive) {
  size_t root = CdsEntry(drive)->root_length;
  size_t by_cds = root + 1 < 66 ? 66 - root - 1 : 0;  // root, '\', rel within 66 bytes
  // A root of 2 gives 63, cut to 61; a root of 6 gives 59.
  return by_cds < 61 ? by_cds : 61;                    // "X:\" + rel within 64 bytes
}

int CurrentDrive() { return PeekW(SharedFar(kWordCurrentDrive)) & 0xFF; }
void SetCurrentDriveWord(int drive) { PokeW(SharedFar(kWordCurrentDrive), uint16_t(drive)); }

}  // namespace platform::dosimpl
