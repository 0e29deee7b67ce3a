// Whole host files for the programs that work on the program directory
// itself (the customizer patching the executables, the user's own copy of an
// installed program directory): reading a file whole, replacing one without
// ever leaving it half-written, and the few facts about files and
// directories those programs decide on.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The host path of the running executable (/proc/self/exe); "" if unknown.
std::string OwnExecutablePath();
// The directory part of a path ("." without one, "/" at the root) and its last name.
std::string HostDirOf(const std::string& path);
std::string HostBaseOf(const std::string& path);

enum class HostRead {
  kOk,
  kCannotOpen,  // missing, unreadable, or not a regular file (a directory, a FIFO)
  kTooLarge,    // larger than the limit the caller gave
  kShortRead,   // fewer bytes arrived than the file holds
};
// Reads the regular file `path` whole into *bytes. Never blocks on a FIFO.
HostRead ReadHostFile(const std::string& path, size_t limit, std::string* bytes);

// A regular file (not a link) whose owner may write it and that this process
// may write: the only files the replace below may take the place of.
bool HostFileWritable(const std::string& path);
// A directory in which this process may create and rename files.
bool HostDirWritable(const std::string& dir);
bool HostIsDirectory(const std::string& path);
bool HostIsRegularFile(const std::string& path);

enum class HostReplace {
  kOk,
  kWriteFailed,  // the new image could not be written whole
  kStampFailed,  // the old time stamps could not be given to it
};
// Puts `bytes` in the place of the regular file `path`: written to a new
// file in the same directory with the old file's mode, owner and time stamps
// (access and modification), flushed, then renamed over the old one. A
// running program keeps its old image, and any failure leaves the old file
// as it was and no new file behind.
HostReplace ReplaceHostFile(const std::string& path, std::string_view bytes);

// Creates `bytes` as the new file `path` with `mode` the same way (written,
// flushed, renamed into place); an existing file of that name is replaced.
bool WriteHostFileAtomically(const std::string& path, std::string_view bytes, unsigned mode);

// Creates the directory and its missing parents with mode 0700 for new ones.
bool MakeHostDirectories(const std::string& dir);
// Names of the regular files in `dir` (not links, not dot files), sorted.
bool ListHostFiles(const std::string& dir, std::vector<std::string>* names);
// Size and modification time of a regular file, as one comparable word.
bool HostFileIdentity(const std::string& path, std::string* id);
// The permission bits of a file (0 when it cannot be looked at).
unsigned HostFileMode(const std::string& path);

// $XDG_DATA_HOME, else $HOME/.local/share; "" without either.
std::string HostDataHome();

}  // namespace platform
