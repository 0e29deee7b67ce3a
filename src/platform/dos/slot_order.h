// The order of a directory's entries as a FAT directory keeps it: each
// entry in a slot, an arrival in the first free one, a departure freeing
// its own. Kept per directory (device and inode) in the user's cache, not
// in the directory, so that keeping it never changes what the tree check
// watches. Written only when entries arrive or leave.
#pragma once
#include <sys/stat.h>

#include <string>

#include "platform/dos/dir_names.h"

namespace platform::dosimpl {

// The listing `items` (host order) in slot order: names the order knows in
// their slots, then the rest as the host gave them. Cheap when the
// directory has no order (nothing has been moved in or out of a slot):
// false then, and the listing as it was.
bool OrderBySlots(const struct stat& dir, HostItems* items);
// True when the directory has an order: a listing remembered in host
// order no longer shows it after a change.
bool HasSlotOrder(const struct stat& dir);

// Made before a change: a directory changed for the first time keeps the
// host's order of what it holds so far.
void SlotsBeforeChange(int dirfd);
// Told by the changes this process makes, with the directory open as dirfd
// (its listing as it is after the change).
void SlotArrived(int dirfd, const std::string& host);
void SlotLeft(int dirfd, const std::string& host);
void SlotRenamed(int dirfd, const std::string& from, const std::string& to);

}  // namespace platform::dosimpl
