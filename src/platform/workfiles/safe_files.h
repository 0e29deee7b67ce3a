// Files of the machine's own that nobody else may redirect: work files are
// written whole into a new file and renamed into place (a link planted at
// their name is replaced, never followed), in directories that belong to
// the user and that nobody else can write.
#pragma once
#include <sys/stat.h>

#include <string>

namespace platform {

// A real directory of this user's that no group or other user can write.
bool IsOwnedDirectory(const struct stat& st);

// `fd` when its fstat passes `check`; otherwise it is closed and the result
// is -1 with errno EPERM. A negative fd passes through as it is.
int KeepIfChecked(int fd, bool (*check)(const struct stat&));

// The user's home: $HOME when it is an absolute path, else the password
// database's entry for this user; "" when neither gives one.
std::string UserHome();

// The user's cache directory: $XDG_CACHE_HOME when it is an absolute path,
// else .cache in the user's home; "" without a home.
std::string UserCacheBase();
// OpenWorkDirectory(UserCacheBase(), below); -1 with ENOENT without a home.
int OpenUserCacheDirectory(const std::string& below);

// Open `base`/`below` as a directory for work files, creating what is
// missing (mode 0700). `base` (an absolute path, links followed) must be
// ours or root's and writable by others only with the sticky bit, so that
// nobody else can swap what lies in it; every directory of `below`
// ("zol/trees") is opened without following a link and must be
// IsOwnedDirectory. A descriptor (close-on-exec), or -1 with errno (EPERM
// for a directory that fails the checks).
int OpenWorkDirectory(const std::string& base, const std::string& below);

// A new, empty file in `dir_fd` that is to replace `name` there: created
// exclusively (O_EXCL | O_NOFOLLOW, mode 0600) under a temporary name, which
// goes to *temp. A descriptor (close-on-exec) or -1 with errno.
int CreateReplacement(int dir_fd, const std::string& name, std::string* temp);
// Rename the temporary over `name`; when that fails the temporary goes.
// 0 or an errno value.
int CommitReplacement(int dir_fd, const std::string& temp, const std::string& name);
// The temporary goes (a write that failed).
void DiscardReplacement(int dir_fd, const std::string& temp);

// Open a file for writing that another program made for us (mktemp):
// never through a link, never waiting on a FIFO or a device, and only when
// it is a regular file owned by this user; created (exclusively, mode 0600)
// when it does not exist. Its contents stay until the caller truncates.
// A descriptor (close-on-exec, blocking) or -1 with errno (EPERM: not a
// regular file of ours).
int OpenOwnedFileForWriting(const std::string& path);

}  // namespace platform
