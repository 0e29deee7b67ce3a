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

namespace platform::dosimpl {

// The attribute byte of a host entry. `st` is the entry as shown (the
// target's status for a link to a file); `is_dir` whether it shows as a
// directory (never for links).
uint8_t AttrOf(const std::string& host_path, const std::string& host_name, const struct stat& st, bool is_dir);

// The same for the entry `name` of the directory open as dirfd (a search
// reads the extended attribute relative to it where the kernel can).
uint8_t AttrOfAt(int dirfd, const std::string& dir_path, const std::string& name, const struct stat& st, bool is_dir);

// Sets read-only (mode) and hidden/system/archive (extended attribute).
// 0 or errno. A file system without extended attributes keeps only
// read-only and dot-name hidden; the rest is dropped without an error.
int SetAttr(const std::string& host_path, const struct stat& st, uint8_t attr);

// Packed local time and date of a host time, clamped to 1980-01-01 00:00:00
// ... 2107-12-31 23:59:58.
void PackDosTime(time_t t, uint16_t* time, uint16_t* date);
// And back (fields out of range are normalised by the calendar).
time_t UnpackDosTime(uint16_t time, uint16_t date);

// A 32-bit DOS size (FFFFFFFFh for 4 GiB and more).
uint32_t DosSize(off_t size);

// The write bits the umask allows, for clearing read-only.
mode_t WritableBits();

}  // namespace platform::dosimpl
