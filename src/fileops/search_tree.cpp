// The search over the tree: each directory of the tree listed once, its
// entries matched against the pattern by 8.3 name and, behind an alias, by
// the host's long name.
#include <cstring>
#include <string>
#include <vector>

#include "common/configblock.h"
#include "core/panelstate.h"
#include "core/paths.h"
#include "dialogs/catalogue.h"
#include "fileops/command_steps.h"
#include "fileops/drive/criterr.h"
#include "fileops/find_files.h"
#include "panel/pathline_names.h"
#include "platform/dos/dos.h"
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

bool LongNameMatches(const char* pattern, const char* name) {
  if (PatternMatches83(pattern, name)) return false;  // found by the search itself
  if (!std::memchr(name, '~', strnlen(name, 12))) return false;  // only an alias stands for a longer name
  const std::string longName = LongNameOf(name);
  return !longName.empty() && PatternMatchesLong(pattern, longName.c_str());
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

}  // namespace

int SearchTree(SearchHit* first, int capacity, const char* pattern) {
  if (!pattern[0]) return 0;  // an empty line finds nothing
  ProgressRow progress;
  int count = 0;
  const uint8_t mask = uint8_t(Cfg().Attribute | platform::kAttrDirectory);
  for (int16_t n = -1; n < g_TreeCount && count < capacity; ++n) {
    // A link's directory is searched where it really lies; a directory gone
    // from the disk cannot be entered.
    if (NodeIsLink(n) || ChangeToNode(n) != 0) {
      TakeCritErr();
      continue;
    }
    char path[kPathSize] = {};
    ReadCurrentPath(path);
    progress.Show(path);
    // The search matches 8.3 names itself, looking only at what matches.
    const bool longNames = NamesLongNames(pattern);
    for (const char* search : {pattern, longNames ? "*.*" : nullptr}) {
      if (!search || count >= capacity) continue;
      platform::DosDta dta{};
      for (int r = platform::DosFindFirst(search, mask, &dta); r == 0; r = platform::DosFindNext(&dta)) {
        if (dta.name[0] == '.' || (search != pattern && !LongNameMatches(pattern, dta.name))) continue;
        SearchHit& hit = first[count++];
        hit.node = n;
        std::memset(hit.name, 0, sizeof hit.name);
        std::memcpy(hit.name, dta.name, strnlen(dta.name, 12));
        if (count == capacity) {
          AskChoice(kDlgFoundOverflow);
          break;
        }
      }
    }
    TakeCritErr();
  }
  return count;
}

}  // namespace zol
