// The Find command: a pattern searched for in every directory of the
// drive's tree, the hits listed in a window, a jump to the one chosen.
#pragma once
#include <cstdint>

namespace zol {

// One hit, kept in the launcher's block while the command runs.
struct SearchHit {
  int16_t node;   // tree index of the directory holding it; -1 the root
  char name[14];  // 8.3 name as MS-DOS reports it
};
static_assert(sizeof(SearchHit) == 16);

// Matches a pattern against a host name in the manner of long-name
// wildcards ('*' any run, '?' one character, ASCII case aside); 8.3 names
// are matched as the directory search matches them.
bool PatternMatchesLong(const char* pattern, const char* name);

// Searches every directory of the tree from the root (links and nodes that
// can no longer be entered passed over) for `pattern`, listing matches
// under their 8.3 names, at most `capacity` of them (the overflow message
// when that is reached). The current directory stays where it was. Returns
// the number of hits.
int SearchTree(SearchHit* first, int capacity, const char* pattern);

// F. *pane becomes the tree pane after a jump; foundName (13 bytes) gets the
// name of a file jumped to, for the re-read to put the cursor on. Returns
// kCodeWait (nothing changed), kCodeReRead (a directory jumped to) or
// kCodeReReadReturn (a file jumped to).
uint8_t FindFiles(int16_t* pane, char* foundName);

}  // namespace zol
