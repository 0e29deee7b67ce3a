#include "platform/dos/name_edits.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/dos/dos_names.h"
#include "platform/dos/work_files.h"

namespace platform::dosimpl {
namespace {

constexpr uint32_t kNone = UINT32_MAX;
// The numbers of an alias family that no other family spells.
constexpr int kOwnNumbers = 9;

using FamilyNames = std::array<std::string, kOwnNumbers>;

FamilyNames NamesOfFamily(const AliasParts& parts) {
  FamilyNames names;
  for (int k = 1; k <= kOwnNumbers; ++k) names[size_t(k - 1)] = AliasName(parts, k);
  return names;
}

// The whole listing named again, from the names it holds.
void NameAgain(DirNames* n, bool reserved) {
  HostItems items;
  items.reserve(n->entries.size());
  for (NameEntry& e : n->entries) items.emplace_back(std::move(e.host), e.d_type);
  ComputeNames(std::move(items), n, reserved);
}

// The entry of host in the listing, or kNone.
uint32_t IndexOf(const DirNames& n, const std::string& host, bool reserved) {
  const OwnClaim claim = OwnClaimOf(host, reserved);
  if (!claim.dos.empty()) {
    auto it = n.by_dos.find(claim.dos);
    if (it != n.by_dos.end() && n.entries[it->second].host == host) return it->second;
  }
  if (n.far_aliases) {
    for (uint32_t i = 0; i < n.entries.size(); ++i)
      if (n.entries[i].host == host) return i;
    return kNone;
  }
  for (const std::string& alias : NamesOfFamily(AliasPartsOf(host))) {
    auto it = n.by_dos.find(alias);
    if (it != n.by_dos.end() && n.entries[it->second].host == host) return it->second;
  }
  return kNone;
}

// Numbers the members of a family again, in the order of their host names,
// each the first number free (joining: an entry that has just become one).
// False when one needs a number past ~9.
bool Renumber(DirNames* n, const AliasParts& parts, uint32_t joining) {
  const FamilyNames names = NamesOfFamily(parts);
  std::vector<uint32_t> members;
  for (const std::string& alias : names) {
    auto it = n->by_dos.find(alias);
    if (it == n->by_dos.end() || !n->entries[it->second].aliased) continue;
    members.push_back(it->second);
    n->by_dos.erase(it);
  }
  if (joining != kNone) members.push_back(joining);
  std::sort(members.begin(), members.end(),
            [&](uint32_t a, uint32_t b) { return n->entries[a].host < n->entries[b].host; });
  for (uint32_t m : members) {
    NameEntry& e = n->entries[m];
    e.dos.clear();
    for (const std::string& alias : names) {
      if (!n->by_dos.emplace(alias, m).second) continue;
      e.dos = alias;
      NoteAlias(alias, e.host);
      break;
    }
    if (e.dos.empty()) return false;
  }
  return true;
}

void RenumberOrNameAgain(DirNames* n, const AliasParts& parts, uint32_t joining, bool reserved) {
  if (n->far_aliases || !Renumber(n, parts, joining)) NameAgain(n, reserved);
}

// The family whose alias ~1 to ~9 an own name is spelled as, once that name
// is free: the family then takes it.
void FreedForFamily(DirNames* n, const std::string& dos, bool reserved) {
  const size_t tilde = dos.rfind('~');
  if (tilde == std::string::npos) return;
  if (n->far_aliases) return NameAgain(n, reserved);
  const size_t digit = tilde + 1;
  if (digit >= dos.size() || dos[digit] < '1' || dos[digit] > '9') return;
  if (digit + 1 < dos.size() && dos[digit + 1] != '.') return;
  std::string alias = dos;
  for (char k = '1'; k <= '9'; ++k) {
    alias[digit] = k;
    auto it = n->by_dos.find(alias);
    if (it == n->by_dos.end() || !n->entries[it->second].aliased) continue;
    return RenumberOrNameAgain(n, AliasPartsOf(n->entries[it->second].host), kNone, reserved);
  }
}

}  // namespace

OwnClaim OwnClaimOf(const std::string& host, bool reserved) {
  OwnClaim claim;
  std::string dos;
  int rank = 3;
  if (!AsciiHostNameAs83(host, &dos, &rank)) {
    std::string sjis;
    if (!HostNameAs83(host, &sjis)) return claim;
    dos = UpperSjis(sjis);
    rank = sjis == dos ? 0 : sjis == LowerSjis(dos) ? 1 : 2;
  }
  if (dos.empty() || (reserved && IsRootWorkFile(dos))) return claim;
  claim.rank = rank;
  claim.dos = std::move(dos);
  return claim;
}

void AddName(DirNames* n, const std::string& host, uint8_t d_type, bool reserved) {
  if (const uint32_t i = IndexOf(*n, host, reserved); i != kNone) {
    n->entries[i].d_type = d_type;
    return;
  }
  const OwnClaim claim = OwnClaimOf(host, reserved);
  const uint32_t i = uint32_t(n->entries.size());
  n->entries.push_back({host, {}, d_type, true});
  if (claim.dos.empty()) return RenumberOrNameAgain(n, AliasPartsOf(host), i, reserved);
  auto [it, fresh] = n->by_dos.emplace(claim.dos, i);
  NameEntry& added = n->entries[i];
  // A name nothing shows as: no alias has it, so none passed over it either.
  if (fresh) {
    added.dos = claim.dos;
    added.aliased = false;
    return;
  }
  const uint32_t holder = it->second;
  NameEntry& held = n->entries[holder];
  if (held.aliased) {
    // An alias gives way to the name a host entry shows as itself.
    it->second = i;
    added.dos = claim.dos;
    added.aliased = false;
    held.dos.clear();
    return RenumberOrNameAgain(n, AliasPartsOf(held.host), holder, reserved);
  }
  // Two host names show as one name: the better spelling keeps it.
  n->contested.insert(claim.dos);
  uint32_t loser = i;
  if (Outranks(claim, host, OwnClaimOf(held.host, reserved), held.host)) {
    it->second = i;
    added.dos = claim.dos;
    added.aliased = false;
    held.dos.clear();
    held.aliased = true;
    loser = holder;
  }
  RenumberOrNameAgain(n, AliasPartsOf(n->entries[loser].host), loser, reserved);
}

bool RemoveName(DirNames* n, const std::string& host, bool reserved) {
  const uint32_t i = IndexOf(*n, host, reserved);
  if (i == kNone) return false;
  const std::string dos = n->entries[i].dos;
  const bool aliased = n->entries[i].aliased;
  if (!dos.empty()) n->by_dos.erase(dos);
  if (i + 1 != n->entries.size()) {
    n->entries[i] = std::move(n->entries.back());
    if (!n->entries[i].dos.empty()) n->by_dos[n->entries[i].dos] = i;
  }
  n->entries.pop_back();
  if (aliased) {
    RenumberOrNameAgain(n, AliasPartsOf(host), kNone, reserved);
  } else if (n->contested.count(dos)) {
    NameAgain(n, reserved);  // another host name shows as it now
  } else {
    FreedForFamily(n, dos, reserved);
  }
  return true;
}

bool RetypeName(DirNames* n, const std::string& host, uint8_t d_type, bool reserved) {
  const uint32_t i = IndexOf(*n, host, reserved);
  if (i == kNone) return false;
  n->entries[i].d_type = d_type;
  return true;
}

}  // namespace platform::dosimpl
