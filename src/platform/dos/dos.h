// MS-DOS services (interrupt 21h) over host directories.
//
// Names and paths in and out are Shift-JIS, NUL-terminated. A path is
// "X:\DIR\NAME", "\DIR\NAME" (current drive) or relative to the current
// directory of its drive; '\' and '/' both separate (a trail byte 5Ch never
// does), "." and ".." are understood and ".." stops at the root. Every
// service returns 0 or an MS-DOS error code (dos_types.h) in place of the
// carry flag and AX. Host errors that MS-DOS reports through interrupt 24h
// (write-protected, drive not ready, read/write fault) reach the installed
// handler inside the call (dos_critical.h).
//
// Entries are seen under 8.3 names: the host name in CP932, upper-cased, when
// it is a valid 8.3 name; otherwise a stable alias "XXhhhh~N.EXT" (two bytes
// of the name, four hex digits of a hash of the host name, N counting only
// collisions within one directory; from ~1000 on the hash keeps fewer digits,
// so every alias is an 8.3 name), so the same long name has the same alias
// in every directory and in every process. A new entry created under an alias
// the layer handed out takes the long name behind it.
//
// Nothing outside a drive's root is ever reached: every host access goes
// through descriptors opened from the root, a link is followed only while it
// stays inside, and one that leads out shows as itself and is refused.
#pragma once
#include <cstdint>
#include <string>

#include "platform/dos/dos_critical.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_types.h"

namespace platform {

// --- Drives and directories -------------------------------------------------

// 0Eh: make `drive` (0 = A) current. kDosErrInvalidDrive for a drive that is
// not mapped (the current drive then stays).
int DosSetCurrentDrive(int drive);
// 19h: the current drive, 0 = A.
int DosGetCurrentDrive();
// The number of drive letters (LASTDRIVE, what 0Eh returns in AL).
int DosLastDrive();
// 3Bh: change the current directory of the path's drive (not the current drive).
int DosChangeDir(const char* path);
// 47h: current directory of `drive` (0 = default, 1 = A) without drive and
// leading backslash ("" at the root) into out[64].
int DosGetCurrentDir(int drive, char out[64]);
// 39h / 3Ah. Removing a directory that is not empty, a root, or the current
// directory of its drive fails (5, 5, 10h).
int DosMakeDir(const char* path);
int DosRemoveDir(const char* path);

// --- Files -------------------------------------------------------------------

// 3Ch: create or truncate (attr: 01h, 02h, 04h, 20h), opened read/write.
// Fails with 5 for a read-only file, a directory, or a file that is open for
// reading in this process under any name.
int DosCreate(const char* path, uint8_t attr, uint16_t* handle);
// 3Dh: open with mode 0 read, 1 write, 2 read/write (bits 3-7 ignored);
// 0Ch for another access code, 5 for writing a read-only file or for a directory.
int DosOpen(const char* path, uint8_t mode, uint16_t* handle);
// 3Eh.
int DosClose(uint16_t handle);
// 3Fh: *done < count only at the end of the file.
int DosRead(uint16_t handle, void* buffer, uint16_t count, uint16_t* done);
// 40h: *done < count on a full disk (not an error, as MS-DOS has it);
// count 0 truncates the file at the current position.
int DosWrite(uint16_t handle, const void* buffer, uint16_t count, uint16_t* done);
// 42h: whence kSeekSet/Cur/End, offset signed (CX:DX); *position = DX:AX.
int DosSeek(uint16_t handle, uint8_t whence, int32_t offset, uint32_t* position);
// 5700h / 5701h: the packed time and date of an open file. A stamp set on a
// handle also survives later writes through it (it is put again at close).
int DosGetFileTime(uint16_t handle, uint16_t* time, uint16_t* date);
int DosSetFileTime(uint16_t handle, uint16_t time, uint16_t date);
// 41h: delete a file (no wildcards); 5 for a read-only file or a directory.
int DosDelete(const char* path);
// 56h: rename or move within one drive (11h across drives); 5 when the new
// name exists.
int DosRename(const char* from, const char* to);
// 4300h / 4301h. Setting 08h, or 10h on a file, fails with 5 (10h on a
// directory is accepted as it is).
int DosGetAttributes(const char* path, uint8_t* attr);
int DosSetAttributes(const char* path, uint8_t attr);

// --- Copying (services of this machine beyond MS-DOS) --------------------
//
// A copy is written into a temporary beside its destination and put in place
// only when it is complete, so a failed copy leaves the destination as it
// was. The temporary is a hidden host file ("." name) of the destination's
// directory; a stale one of an earlier, interrupted copy is removed when the
// next copy to the same destination meets it. "The copy target" of a
// destination path is the host file a copy to it stands for: a name this
// layer handed out as the alias of a long host name is that long name (so a
// copy keeps it, and a file that only shows under the same 8.3 name in the
// destination directory is never written), a link to a file is its target.

// MS-DOS's "insufficient disk space": a temporary whose staged writes did
// not all reach the disk.
constexpr int kDosErrDiskFull = 0x27;

// Creates the temporary for a copy to `dest`, opened read/write. 0; 3 when
// the directory is missing; 5 when the destination is a directory; what the
// critical error handler answered for a write-protected drive.
int DosCreateTemporary(const char* dest, uint16_t* handle);
// Closes the temporary (a time stamp set on it stays) and renames it over
// the copy target of the destination it was made for, atomically. On
// failure the temporary is removed (kDosErrDiskFull when the last staged
// bytes did not fit). *shown (if given): whether the copy now
// shows under the destination's 8.3 name (not when that name shows another
// file and the copy kept its long name beside it).
int DosCommitTemporary(uint16_t handle, bool* shown = nullptr);
// 40h for a temporary: the bytes are staged and go to the host in whole,
// aligned blocks of 1 MiB. *done < count as soon as a block fell short (a full
// disk); any other handle is written as DosWrite does.
int DosWriteTemporary(uint16_t handle, const void* buffer, uint16_t count, uint16_t* done);
// Copies up to `count` bytes from the file open as `from`, at its position,
// into the temporary `to` inside the host, without passing them through the
// caller; both positions move on by *done. 0 with *done less than count:
// the source ended. kDosErrInvalidFunction when the host cannot copy between
// these two files or the copy met an error (*done bytes were copied before):
// the caller moves the rest itself with DosRead and DosWriteTemporary, which
// report a full disk and raise critical errors as they always do.
int DosCopyIntoTemporary(uint16_t to, uint16_t from, uint32_t count, uint32_t* done);
// Writes what is still staged: 0, kDosErrDiskFull when any write fell
// short, or the error of a critical error answered fail. Commit and the host
// facts flush first themselves.
int DosFlushTemporary(uint16_t handle);
// Closes and removes the temporary.
int DosDiscardTemporary(uint16_t handle);
// True when `source` and the copy target of `dest` are one host file
// (another drive over the same directory, a SUBST drive, an alias, a link,
// a hard link); false also when either cannot be resolved.
bool DosIsSameFile(const char* source, const char* dest);
// True when the two directories (DOS paths) both exist and lie on one host
// file system, so that an entry renamed from one into the other moves.
bool DosOnOneFileSystem(const char* dir_a, const char* dir_b);
// What MS-DOS cannot carry, from the file `source` to the open file `handle`:
// the host permission bits (the source's under the umask, as a host copy
// makes them; never set-user or set-group bits), and, when the time stamp set
// on the handle through 5701h is the source's own, the source's exact host
// modification time in place of the 2-second DOS one. Call it before setting
// DOS attributes on the finished file (read-only is the owner write bit).
int DosCarryHostFacts(const char* source, uint16_t handle);
// The real 64-bit size of an open file (42h reports only 32 bits).
int DosGetFileSize64(uint16_t handle, uint64_t* size);

// --- Directory search --------------------------------------------------------

// 4Eh / 4Fh. The pattern's name and extension are matched separately ("?"
// matches one byte or the end of the field, "*" fills the rest of its
// field); hidden 02h, system 04h and directory 10h entries are found only when
// their bits are in `attr`; a mask of exactly 08h finds only the volume label
// (in the root). "." and ".." are found in subdirectories. The directory is
// read when the search starts. The DTA holds the position (a copy of it goes
// on from there); starting a new search in a DTA abandons the one it held.
// 0 with the entry in *dta, kDosErrNoMoreFiles
// at the end (also when nothing matches), 3 for a bad path, 5 for a
// directory that is there but may not be listed (no read or search right).
int DosFindFirst(const char* pattern, uint8_t attr, DosDta* dta);
int DosFindNext(DosDta* dta);
// The real size of the entry a search last put into the DTA: what its size
// field says below 4 GiB, the whole 64-bit figure where that field is capped.
uint64_t DosDtaFullSize(const DosDta* dta);
// What the entry a search last put into the DTA is behind a symbolic link.
// A link to a file or a directory inside the drive shows as that file or
// directory (work over whole subtrees never goes through a directory link);
// one that cannot be followed (its target missing, or links that lead in a
// circle) and one that leads out of the drive show as themselves, a file
// that cannot be opened.
enum DosLinkKind : uint8_t {
  kDosNoLink = 0,
  kDosLinkToFile = 1,
  kDosLinkToDir = 2,
  kDosLinkBroken = 3,
  kDosLinkOutside = 4,
};
DosLinkKind DosDtaLink(const DosDta* dta);

// --- Drive facts ---------------------------------------------------------------

// 36h: drive 0 = default, 1 = A; kDosErrInvalidDrive (AX = FFFFh) for none.
int DosGetFreeSpace(int drive, DosFreeSpace* out);
int DosGetFreeSpaceExact(int drive, DosFreeSpaceExact* out);
// 32h: drive 0 = default, 1 = A; *dpb = far address of the block (segment
// kDosDataSeg). Fails (AL = FFh: kDosErrInvalidDrive) for remote drives and
// drives that are not ready.
int DosGetDpb(int drive, uint32_t* dpb);
// IOCTL 4408h: drive 0 = current, 1 = A. 0 with *answer 0 (removable) or 1
// (fixed); kDosErrInvalidFunction for remote drives, 0Fh for no drive.
int DosIoctlRemovable(int drive, uint16_t* answer);
// 52h: far address of the list of lists (+16h: far pointer to the CDS array).
uint32_t DosGetListOfLists();
// 30h: AX as MS-DOS returns it (major in the low byte). 3306h: 0 with the
// true version, or 0FFh when the version set is below 5.
uint16_t DosGetVersion();
int DosGetTrueVersion(uint8_t* major, uint8_t* minor);
// The version the machine answers (5.00 by default); kept in the machine state.
void DosSetVersion(uint8_t major, uint8_t minor);
// The drive's volume label as 4Eh with 08h reports it ("NAME.EXT" form), or
// kDosErrNoMoreFiles when it has none.
int DosGetVolumeLabel(int drive /* 0 = A */, char out[13]);

// --- Process ---------------------------------------------------------------

// Close every handle and forget the searches of this process (tests; the
// end of a program). The drive table and the current directories stay.
void DosResetProcess();

// Host path of the file behind a DOS name of a drive's root work file such
// as "\__TREE__.ZOL": in $XDG_CACHE_HOME/zol/trees/ for drives over ordinary
// host directories, in the root for drives marked dosmedia. (Every service
// sees the root work file there; this is for tests and the launcher.) Where
// it lives in the cache, a host entry of that name in the root shows and is
// reached under an alias, so it is never taken for the work file.
int DosWorkFileHostPath(int drive /* 0 = A */, const char* name, std::string* host_path);
// The directory of the tree files kept out of the drives, created and
// checked (the user's own, writable by nobody else): 0, or an errno value
// (EPERM: it fails the checks; ENOENT: the user has no home) with *dir the
// directory meant ("" without a home).
int DosCheckTreeCache(std::string* dir);

}  // namespace platform
