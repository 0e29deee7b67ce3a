// A directory's names followed across one entry arriving, leaving or being
// replaced, without reading the directory again: the result is always the
// names ComputeNames gives the listing after the change.
//
// An alias is the first free number of its family (the aliases that differ
// only in their number): ~1 to ~9 are spelled by no other family, so a
// change there renumbers that family alone. Past ~9 the shorter prefix is
// shared with other families, and the whole listing is named again.
#pragma once
#include <string>

#include "platform/dos/dir_names.h"

namespace platform::dosimpl {

void AddName(DirNames* n, const std::string& host, uint8_t d_type, bool reserved);
// False when host is not in the listing.
bool RemoveName(DirNames* n, const std::string& host, bool reserved);
bool RetypeName(DirNames* n, const std::string& host, uint8_t d_type, bool reserved);

// The 8.3 name a host name shows as when nothing else wants it (empty when
// it needs an alias), and its rank among host names that show as the same
// name: the upper-case spelling first, then the lower-case one, then the
// rest by bytes.
struct OwnClaim {
  std::string dos;
  int rank = 3;
};
OwnClaim OwnClaimOf(const std::string& host, bool reserved);
inline bool Outranks(const OwnClaim& a, const std::string& a_host, const OwnClaim& b, const std::string& b_host) {
  return a.rank < b.rank || (a.rank == b.rank && a_host < b_host);
}

}  // namespace platform::dosimpl
