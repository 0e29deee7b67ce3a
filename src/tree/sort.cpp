/*
 * Orders the file list by rewriting the previous and next links of its entries, which keep their
 * places in the array. SortFiles drops empty key bytes and passes the rest to SortByKeys, which
 * inserts one entry at a time where CompareEntries puts it. The entry count comes from g_FileList,
 * so the list must have been read first.
 */
#include "tree/sort.h"

#include <cstring>

#include "core/keycodes.h"
#include "panel/filelist.h"

namespace zol {

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

// Bytes compared unsigned up to and including the terminator.
int CompareBytes(const char* a, size_t alen, const char* b, size_t blen) {
  const size_t n = alen < blen ? alen : blen;
  int r = std::memcmp(a, b, n);
  if (r != 0) return Sign(r);
  return alen == blen ? 0 : (alen < blen ? -1 : 1);
}

// The part of a name before its first "." (all of it without one), and from
// the "." to the end (empty without one).
void SplitName(const char* name, const char** base, size_t* baseLen, const char** ext, size_t* extLen) {
  const size_t len = strnlen(name, 13);
  const char* dot = static_cast<const char*>(std::memchr(name, '.', len));
  *base = name;
  *baseLen = dot ? size_t(dot - name) : len;
  *ext = dot ? dot : name + len;
  *extLen = dot ? len - size_t(dot - name) : 0;
}

int KeyDifference(const FileEntry& a, const FileEntry& b, uint8_t kind) {
  switch (kind) {
    case kSortName:
    case kSortExtension: {
      const char *ab, *ae, *bb, *be;
      size_t abl, ael, bbl, bel;
      SplitName(a.name, &ab, &abl, &ae, &ael);
      SplitName(b.name, &bb, &bbl, &be, &bel);
      // The name key looks at the base alone: A.DOC and A.TXT tie here, and a later key has to
      // part them.
      return kind == kSortName ? CompareBytes(ab, abl, bb, bbl) : CompareBytes(ae, ael, be, bel);
    }
    // Compared as unsigned sizes: a signed 32-bit difference would put a
    // file of 2 GB or more before the small ones.
    case kSortSize: return (EntrySize(a) > EntrySize(b)) - (EntrySize(a) < EntrySize(b));
    case kSortDate: return (a.date > b.date) - (a.date < b.date);
    case kSortTime: return (a.time > b.time) - (a.time < b.time);
    default: return 0;
  }
}

// Links are followed without a check for the list's end, so the count must stay within it.
void Step(int16_t* probe, int times, bool back) {
  for (int i = 0; i < times; ++i) *probe = back ? EntryAt(*probe).previous : EntryAt(*probe).next;
}

}  // namespace

uint64_t g_SortComparisons = 0;

int CompareEntries(int16_t a, int16_t b, int keyCount, const uint8_t* keys) {
  ++g_SortComparisons;
  const FileEntry& ea = EntryAt(a);
  const FileEntry& eb = EntryAt(b);
  for (int k = 0; k < keyCount; ++k) {
    const int d = KeyDifference(ea, eb, uint8_t(keys[k] & 0x7F));
    // Only this key's result is turned round; entries equal in every key still give 0 and keep
    // array order, even when descending.
    if (d != 0) return (keys[k] & kSortDescending) ? -d : d;
  }
  return 0;
}

int16_t LinkInArrayOrder() {
  const int16_t n = g_FileList.count;
  for (int16_t i = 0; i < n; ++i) {
    EntryAt(i).previous = int16_t(i - 1);
    EntryAt(i).next = i + 1 < n ? int16_t(i + 1) : kNoEntry;
  }
  return 0;
}

int16_t SortByKeys(int keyCount, const uint8_t* keys) {
  const int16_t n = g_FileList.count;
  if (n <= 0) return 0;
  int16_t head = int16_t(n - 1), tail = head;
  EntryAt(head).previous = EntryAt(head).next = kNoEntry;
  for (int16_t k = 1; k < n; ++k) {
    const int16_t fresh = int16_t(n - 1 - k);
    // Entries still in question on either side of the probe: with k = 4 linked they are 2 and 1,
    // so the probe is the third.
    int before = k / 2, after = (k - 1) / 2;
    int16_t probe = tail;
    Step(&probe, after, true);
    for (;;) {
      const int r = CompareEntries(probe, fresh, keyCount, keys);
      if (r < 0) {
        if (after == 0) {
          // After the probe.
          FileEntry& f = EntryAt(fresh);
          f.previous = probe;
          f.next = EntryAt(probe).next;
          if (f.next >= 0) EntryAt(f.next).previous = fresh; else tail = fresh;
          EntryAt(probe).next = fresh;
          break;
        }
        // The probe moves to the middle of the entries after it: 3 of them become 1 before and 1
        // after, two steps on.
        before = (after - 1) / 2;
        after = after / 2;
        Step(&probe, before + 1, false);
      } else {
        // A tie comes here too: fresh has a lower number than every linked entry, so going before
        // its equal keeps the sort stable.
        if (before == 0) {
          // Before the probe.
          FileEntry& f = EntryAt(fresh);
          f.next = probe;
          f.previous = EntryAt(probe).previous;
          if (f.previous >= 0) EntryAt(f.previous).next = fresh; else head = fresh;
          EntryAt(probe).previous = fresh;
          break;
        }
        after = (before - 1) / 2;
        before = before / 2;
        Step(&probe, after + 1, true);
      }
    }
  }
  return head;
}

uint16_t SortFiles(int16_t* head, const uint8_t* keys) {
  if (!keys) return 0;
  uint8_t collected[4];
  int count = 0;
  for (int i = 0; i < 4; ++i)
    if ((keys[i] & 0x7F) != kSortNone) collected[count++] = keys[i];
  // Tested before the list's length, so a short list without keys also gives this code. *head
  // changes only when the links are rebuilt.
  if (count == 0) return kCodeBell;
  if (g_FileList.count < 2) return 0;
  *head = SortByKeys(count, collected);
  return kCodeRedraw;
}

}  // namespace zol
