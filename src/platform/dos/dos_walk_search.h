// Searching the directories of a walk by name (work over the whole drive
// that looks at files too). Each directory is opened in one call from the
// drive's root by the host names the walk found it under, never through a
// link, and read once; its entries carry the names a search shows them
// under, and nothing is stated until an entry is found.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/dos/dos_walk.h"

namespace platform {

class DosWalkSearch {
 public:
  DosWalkSearch();
  ~DosWalkSearch();
  DosWalkSearch(const DosWalkSearch&) = delete;
  DosWalkSearch& operator=(const DosWalkSearch&) = delete;

  // Reads dir in place of the directory read before. 0; kDosErrPathNotFound
  // when it is gone (or became a link); kDosErrAccessDenied when it may not
  // be listed. Nothing is listed after a failure.
  int Open(const DosWalkDir& dir);

  // The entries in the order a search lists them, without "." and "..":
  // their 8.3 names ("" for one past every alias number, which no search shows).
  size_t Count() const;
  const char* Name(size_t i) const;
  // The wildcards entries are matched against by their 8.3 names, as a
  // directory search takes the last component of its path (cut to 8.3
  // fields, case aside). False when a search would refuse it as a name
  // (then nothing matches); it holds for the directories read after it.
  bool SetPattern(const char* pattern);
  bool Matches(size_t i) const;
  // What the host's name of entry i says beyond its 8.3 name (the long name
  // behind an alias), in Shift-JIS; empty when nothing.
  std::string LongName(size_t i) const;
  // Whether a search with attribute mask `attr` lists entry i: false when it
  // is gone, or the directory turns out to allow no look at its entries.
  bool Shows(size_t i, uint8_t attr);

  // Where the walk lists the subdirectory shown as `name`: 0, or
  // kDosErrPathNotFound when that is no directory (a file, a link, one too
  // deep to be a current directory, or none).
  int Subdir(const char* name, DosWalkDir* out) const;

 private:
  struct Listing;
  std::unique_ptr<Listing> listing_;
  char pattern_[11] = {};
  bool patternValid_ = false;
};

}  // namespace platform
