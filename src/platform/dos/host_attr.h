// MS-DOS attributes and time stamps of host entries.
//
// Read-only is the owner's write permission; hidden is a name starting with
// '.' or the hidden bit set through MS-DOS; system, archive and that hidden
// bit live in the extended attribute user.DOSATTRIB ("0x21" text, the form
// other DOS-attribute keepers read) where the file system has them.
#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "platform/dos/local_days.h"

namespace platform::dosimpl {

// The attribute byte of the entry `name` of the directory open as dirfd
// (AT_FDCWD with a path for a work file), shown as st (its lstat);
// `is_dir` whether it shows as a directory (never for links).
uint8_t AttrOfAt(int dirfd, const std::string& name, const struct stat& st, bool is_dir);
// The same for the file open as fd (what a link inside the drive leads
// to), shown under the entry `name`.
uint8_t AttrOfFd(int fd, const std::string& name, const struct stat& st);

// Sets read-only (mode) and hidden/system/archive (extended attribute) of
// the file or directory open as fd (O_PATH will do). 0 or errno. A file
// system without extended attributes keeps only read-only and dot-name
// hidden; the rest is dropped without an error.
int SetAttr(int fd, const struct stat& st, uint8_t attr);

struct KeptAttr;
// The memo's settled value for the entry shown as st; false when it has none.
bool MemoizedAttr(const struct stat& st, KeptAttr* out);
// Takes values kept by an earlier run; each is used only while its inode's
// change time stays the one it was read at.
void AdoptAttrs(const std::vector<KeptAttr>& kept);
// How many settled values have been read from the host so far (a listing
// that read none has nothing new to keep).
uint64_t SettledAttrReads();
// Forgets every remembered value, as a new process starts (for tests).
void ForgetAttrs();

// Whether getxattrat is used (true unless the kernel lacks it); tests turn
// it off to read attributes through /proc as older kernels have them.
void SetKernelXattrAt(bool on);

// Packed local time and date of a host time, clamped to 1980-01-01 00:00:00
// ... 2107-12-31 23:59:58.
// With days, through that memo of local days (a listing's).
void PackDosTime(time_t t, uint16_t* time, uint16_t* date, LocalDays* days = nullptr);
// And back (fields out of range are normalised by the calendar).
time_t UnpackDosTime(uint16_t time, uint16_t date);

// A 32-bit DOS size (FFFFFFFFh for 4 GiB and more).
uint32_t DosSize(off_t size);

// The write bits the umask allows, for clearing read-only.
mode_t WritableBits();

}  // namespace platform::dosimpl
