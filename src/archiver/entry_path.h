// What an entry's stored path may become on unpacking: the names of its
// parts below the current directory, or the reason it may not.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "archiver/lzh_header.h"

namespace archiver {

enum class EntryKind { kFile, kDirectory, kLink };
// Directories and links are -lhd- entries without data; a link is also
// known by its mode, or by the "name|target" form of its name.
EntryKind KindOf(const LzhHeader& h);

enum class PathVerdict {
  kOk,
  kParent,    // a ".." part
  kAbsolute,  // starts at a root
  kDrive,     // starts with a drive letter
  kEmpty,     // names nothing
};

// Splits a Shift-JIS stored path at 0FFh, and at '\' and '/' that are not
// the trail byte of a double-byte character; "." and empty parts drop out.
PathVerdict SplitStoredPath(std::string_view path, std::vector<std::string>* parts);

}  // namespace archiver
