// The search over the tree: each directory of the tree listed once, its
// entries matched against the pattern by 8.3 name and, behind an alias, by
// the host's long name.
#include <cstring>
#include <string>
#include <vector>

#include "common/configblock.h"
#include "core/panelstate.h"
#include "dialogs/catalogue.h"
#include "fileops/command_steps.h"
#include "fileops/drive/criterr.h"
#include "fileops/find_files.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_walk_search.h"
#include "platform/sjis/sjis.h"
#include "screen/textscreen.h"
#include "tree/dirtree.h"
#include "tree/nodepath.h"

namespace zol {

namespace {

constexpr uint16_t kSearchingAttr = 0xC1;
constexpr uint16_t kPathAttr = 0xE1;
constexpr int16_t kPathColumn = 11;

// A pattern no 8.3 name can spell (a longer part, a second dot) can only
// mean host names; only then are the long names behind aliases looked at.
bool NamesLongNames(const char* pattern) {
  const char* dot = std::strchr(pattern, '.');
  const size_t base = dot ? size_t(dot - pattern) : std::strlen(pattern);
  const size_t ext = dot ? std::strlen(dot + 1) : 0;
  return base > 8 || ext > 3 || (dot && std::strchr(dot + 1, '.')) || std::strchr(pattern, ' ');
}

// The last row of the screen, kept while the search writes its progress there.
class ProgressRow {
 public:
  ProgressRow() {
    int16_t columns = 0;
    MeasureScreen(&columns, &row_);
    --row_;
    saved_.resize(SaveRectBytes(0, row_, 79, row_));
    SaveRect(0, row_, 79, row_, saved_.data());
    BlankRect(0, row_, 79, row_);
    PutTextAttr(0, row_, platform::Sj(" 検索中  :"), kSearchingAttr);
  }
  ~ProgressRow() { RestoreRect(0, row_, 79, row_, saved_.data()); }
  void Show(const char* path) const {
    BlankRect(kPathColumn, row_, 79, row_);
    PutTextAttr(kPathColumn, row_, path, kPathAttr);
  }

 private:
  int16_t row_ = 0;
  std::vector<uint8_t> saved_;
};

// Where each node's directory is listed, handed down from its parent's
// listing (a tree file puts every parent before its children).
class NodePlaces {
 public:
  explicit NodePlaces(int16_t count)
      : where_(size_t(count)), firstChild_(size_t(count) + 1, kNone), next_(size_t(count), kNone) {
    for (int16_t n = int16_t(count - 1); n >= 0; --n) {
      int16_t& first = firstChild_[size_t(NodeAt(n).parent + 1)];
      next_[size_t(n)] = first;
      first = n;
    }
  }
  // The place of node n; null when it was not reached (gone, below a link).
  const platform::DosWalkDir* Of(int16_t n) const {
    return where_[size_t(n)].drive < 0 ? nullptr : &where_[size_t(n)];
  }
  // The children of node p, from p's listing.
  void HandDown(int16_t p, const platform::DosWalkSearch& listing) {
    for (int16_t c = firstChild_[size_t(p + 1)]; c != kNone; c = next_[size_t(c)])
      if (!NodeIsLink(c) && listing.Subdir(NodeAt(c).name, &where_[size_t(c)]) != 0) where_[size_t(c)] = {};
  }

 private:
  static constexpr int16_t kNone = -2;
  std::vector<platform::DosWalkDir> where_;
  std::vector<int16_t> firstChild_, next_;
};

}  // namespace

int SearchTree(SearchHit* first, int capacity, const char* pattern) {
  if (!pattern[0]) return 0;  // an empty line finds nothing
  ProgressRow progress;
  const char root[] = {char('A' + platform::DosGetCurrentDrive()), ':', '\\', 0};
  platform::DosWalkDir rootPlace;
  if (platform::DosWalkStart(root, &rootPlace) != 0) {
    TakeCritErr();
    return 0;
  }
  NodePlaces places(g_TreeCount);
  platform::DosWalkSearch listing;
  listing.SetPattern(pattern);
  const bool longNames = NamesLongNames(pattern);
  const uint8_t mask = uint8_t(Cfg().Attribute | platform::kAttrDirectory);
  int count = 0;
  // Hits on 8.3 names, then (behind aliases) on the long names only.
  auto collect = [&](int16_t n, auto matches) {
    for (size_t i = 0; i < listing.Count() && count < capacity; ++i) {
      if (!matches(i) || !listing.Shows(i, mask)) continue;
      SearchHit& hit = first[count++];
      hit.node = n;
      std::memset(hit.name, 0, sizeof hit.name);
      std::memcpy(hit.name, listing.Name(i), strnlen(listing.Name(i), 12));
      if (count == capacity) AskChoice(kDlgFoundOverflow);
    }
  };
  for (int16_t n = kRootNode; n < g_TreeCount && count < capacity; ++n) {
    // A link's directory is searched where it really lies; a directory gone
    // from the disk cannot be listed.
    const platform::DosWalkDir* place = n == kRootNode ? &rootPlace : places.Of(n);
    if (!place) continue;
    char path[kNodePathSize + 2] = {root[0], ':'};
    NodePath(n, path + 2);
    progress.Show(path);
    if (listing.Open(*place) != 0) {
      TakeCritErr();
      continue;
    }
    places.HandDown(n, listing);
    collect(n, [&](size_t i) { return listing.Matches(i); });
    if (!longNames) continue;
    collect(n, [&](size_t i) {
      // Only an alias stands for a longer name.
      const char* name = listing.Name(i);
      if (listing.Matches(i) || !std::memchr(name, '~', strnlen(name, 12))) return false;
      const std::string longName = listing.LongName(i);
      return !longName.empty() && PatternMatchesLong(pattern, longName.c_str());
    });
  }
  return count;
}

}  // namespace zol
