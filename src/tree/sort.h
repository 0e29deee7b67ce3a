// Sorting the file list: only the links are rebuilt, by a stable binary
// insertion on the linked list; the entries keep their numbers.
#pragma once
#include <cstdint>

namespace zol {

// Sort key byte: bits 0-6 the kind, bit 7 descending.
constexpr uint8_t kSortNone = 0;
constexpr uint8_t kSortName = 1;
constexpr uint8_t kSortExtension = 2;
constexpr uint8_t kSortSize = 3;
constexpr uint8_t kSortDate = 4;
constexpr uint8_t kSortTime = 5;
constexpr uint8_t kSortDescending = 0x80;

// With the four key bytes: FDh after the list was rebuilt (*head its first
// entry), F0h when all four are none, 0 when the list has fewer than 2
// entries. The Sort command's dialog form (null keys) belongs to that
// command; here null keys change nothing and give 0.
uint16_t SortFiles(int16_t* head, const uint8_t* keys);

// Comparisons CompareEntries has made in this run (for measuring).
extern uint64_t g_SortComparisons;

// Negative when a comes before b, positive after, 0 when equal in every key.
// Kinds above 5 are ignored.
int CompareEntries(int16_t a, int16_t b, int keyCount, const uint8_t* keys);

// The binary insertion itself over entries 0 .. count - 1 with keys already
// collected (no kind 0 among them); returns the head.
int16_t SortByKeys(int keyCount, const uint8_t* keys);

// Relinks the list in array order; returns the head (0).
int16_t LinkInArrayOrder();

}  // namespace zol
