// The extended-attribute bits of a directory's entries kept between runs.
// Each bit costs a call per entry to read; the in-process memo spares that
// only for the rest of the run, so every new process (every start, every
// return from a hand-over) would read the whole listing's bits again. What
// a full listing learnt is kept in the user's cache, one file per
// directory, and taken back into the memo when the directory is next
// listed; the memo's own rule (the same inode with the same change time)
// still decides whether a kept value is used.
#pragma once
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::dosimpl {

// One remembered value: the inode, its change time when it was read, the bits.
struct KeptAttr {
  uint64_t dev;
  uint64_t ino;
  int64_t ctime_sec;
  uint32_t ctime_nsec;
  uint8_t bits;
  uint8_t spare[3];
};
static_assert(sizeof(KeptAttr) == 32);

// A directory of fewer entries is read again at little cost: it gets no
// record (the cache would fill with a file for every small directory).
constexpr size_t kFewestKeptEntries = 16;

// Takes what was kept for the directory `dir` (its fstat) into the memo,
// once a run for each directory.
void LoadKeptAttrs(const struct stat& dir);
// Keeps `values` (the memo's values for a whole listing of `dir`) as the
// directory's record, replacing the one before.
void KeepAttrs(const struct stat& dir, const std::vector<KeptAttr>& values);
// Forgets which directories' records were taken (for tests: a new run).
void ForgetKeptAttrLoads();

}  // namespace platform::dosimpl
