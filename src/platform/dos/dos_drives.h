// The drive table: which host directory each of A:-Z: shows, with its
// options. It lives in the machine state (MachineHostArea), so the launcher
// and every run of the file manager see one table.
//
// Text form (ZOL_DRIVES and the launcher's --drives option): entries separated
// by ';', each
//     LETTER '=' TARGET { ',' OPTION }
// TARGET:
//     /absolute/host/path        a host directory ('~' or '~/...' = $HOME)
//     subst:X:\DOS\PATH          the directory X:\DOS\PATH of another drive
//     none  (or empty)           the drive is removed
// OPTION:
//     removable  readonly  remote  dosmedia  label=TEXT
// Host paths may hold ',', ';' or '%' written as %2C, %3B, %25 (any byte as
// %XX, except NUL; a '%' without two hex digits is an error). A label is
// upper-cased and cut to 11 Shift-JIS bytes. "dosmedia" marks a drive that is
// real DOS media: its work files (\__TREE__.ZOL) stay in its root. Later
// entries override earlier ones (so ZOL_DRIVES can change the defaults).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

struct DriveConfig {
  bool present = false;
  std::string host_root;   // absolute host path (UTF-8); empty for SUBST drives
  int subst_drive = -1;    // 0 = A: for a SUBST drive, else -1
  std::string subst_path;  // Shift-JIS path inside that drive, "\SRC"
  bool removable = false;
  bool readonly = false;
  bool remote = false;
  bool dos_media = false;
  std::string label;       // Shift-JIS, at most 11 bytes, empty = no label
};
using DriveConfigs = std::array<DriveConfig, 26>;

// The default mapping: A: the user's home, B: the root of the file system,
// Z: the program directory (the one holding ZOL.EXE and ZOLMAIN.EXE).
void DosDefaultDrives(DriveConfigs* drives, const std::string& program_dir);

// Parse the text form into *drives, on top of what is there. 0 on success;
// -1 with *error (English, for the launcher's message) on a syntax error,
// leaving *drives unchanged.
int DosParseDrives(std::string_view text, DriveConfigs* drives, std::string* error = nullptr);

// Write the table into the machine state: drive table, current directory
// structure (every current directory back to the root, flags words), last
// drive, current drive unchanged if still mapped (else the first mapped
// drive). Needs MachineCreate/MachineAttach. 0, or -1 with *error (a SUBST of
// a drive that is not mapped, a host root that is not absolute, no machine).
int DosInstallDrives(const DriveConfigs& drives, std::string* error = nullptr);
// The table as installed (for the launcher's listing and for tests).
int DosGetDrives(DriveConfigs* drives);
// Map one drive (tests, the launcher's single-drive options). Same checks.
int DosMapDrive(int drive, const DriveConfig& config);
int DosUnmapDrive(int drive);

// Host side of paths, for the launcher.
// A DOS path (Shift-JIS; relative ones against the current drive and
// directory) -> the host path it names, with aliases resolved. The last
// component need not exist (it is then the name a create would use). 0 or a
// MS-DOS error code (3 when the path leaves nothing valid, 0Fh bad drive).
int DosToHostPath(std::string_view dos_path, std::string* host_path);
// A host path -> a full DOS path "X:\DIR\NAME" (Shift-JIS) on the drive whose
// root holds it (the most specific root; SUBST drives are not chosen). The
// path must exist. 0, kDosErrPathNotFound when no drive holds it or the DOS
// path would exceed 64 bytes.
int HostToDosPath(const std::string& host_path, std::string* dos_path);
// Whether HostToDosPath would give the existing host path a DOS path,
// found without reading directories where that can be told.
bool HostPathOnADrive(const std::string& host_path);

// The environment as the program sees it, in Shift-JIS. ZOL, TMP and TEMP
// hold host paths: they are given as DOS paths when they lie on a mapped
// drive and as unset when they do not. Other variables are converted as they
// are. False when the variable is not set.
bool DosGetEnv(std::string_view name, std::string* value);

}  // namespace platform
