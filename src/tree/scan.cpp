#include "tree/scan.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/configblock.h"
#include "core/panelstate.h"
#include "core/paths.h"
#include "platform/dos/dos.h"
#include "platform/dos/host_fs_kind.h"
#include "platform/sjis/sjis.h"
#include "screen/textscreen.h"
#include "tree/dirtree.h"
#include "tree/nodepath.h"

namespace zol {

namespace {

bool g_ScanCut = false;

constexpr uint8_t kScanMask = 0x17;  // read-only, hidden, system and directories

// What the scan knows of a node while it works.
constexpr uint8_t kHidden = 1;  // hidden, or below a hidden directory
constexpr uint8_t kOnPath = 2;  // a directory of the panel's current path
constexpr uint8_t kRead = 4;    // entered (and read, unless it is a leaf)
constexpr uint8_t kGone = 8;    // cannot be entered: left out of the tree

void ShowProgress(const char* text) {
  const int16_t y = int16_t(g_Panel.screenRows - 1);
  ClearRect(11, y, 79, y);
  PutTextAttr(11, y, text, kAttrNormal);
}

// The names of the panel's current path below its root, at most kScanLevels.
std::vector<std::string> PathNames() {
  std::vector<std::string> names;
  const std::string_view path(g_Panel.currentPath, strnlen(g_Panel.currentPath, kPathSize - 1));
  std::string name;
  for (size_t i = 3; i < path.size();) {
    const size_t n = platform::SjisCharLen(path, i);
    if (n == 1 && path[i] == '\\') {
      if (!name.empty()) names.push_back(name);
      name.clear();
    } else {
      name.append(path.substr(i, n));
    }
    i += n;
  }
  if (!name.empty()) names.push_back(name);
  if (names.size() > size_t(kScanLevels)) names.resize(kScanLevels);
  return names;
}

// The nodes are gathered level by level (breadth first) in the array itself,
// then laid out in pre-order. While one level is gathered, its plain
// directories grow from the level's first slot upwards and its hidden ones
// from the level's last slot downwards, so that a plain directory found
// when the level is full takes the slot of the hidden one found last.
class LevelScan {
 public:
  LevelScan() : cap_(Cfg().TreeMax), nodes_(TreeNodes()), seq_(size_t(cap_)), flags_(size_t(cap_)) {}

  int16_t Run(char* text) {
    path_ = PathNames();
    int16_t parentsBegin = kRootNode, parentsEnd = 0;  // the root alone
    for (int level = 1; level <= kScanLevels && parentsBegin < parentsEnd; ++level) {
      const int16_t before = n_;
      GatherLevel(level, parentsBegin, parentsEnd, text);
      parentsBegin = before;
      parentsEnd = n_;
      if (level == kScanLevels && n_ > before) g_Panel.currentPath[3] = 0;  // the panel returns to the root
    }
    VerifyUnread();
    return LayOut();
  }

 private:
  void GatherLevel(int level, int16_t parentsBegin, int16_t parentsEnd, char* text) {
    const int pathLevels = int(path_.size());
    pathPending_ = level <= pathLevels;
    // Slots for the path's deeper directories are kept back.
    const int deeper = pathLevels > level ? pathLevels - level : 0;
    const int room = cap_ - n_;
    limit_ = std::max(room - deeper, std::min<int>(pathPending_, room));
    begin_ = plainEnd_ = n_;
    hiddenBegin_ = int16_t(n_ + limit_);
    for (int16_t p = parentsBegin; p < parentsEnd; ++p) {
      const bool onPath = p == kRootNode ? pathLevels > 0 : (flags_[size_t(p)] & kOnPath) != 0;
      if (Full() && !(onPath && pathPending_)) {
        // Whatever it holds stays out. Whether that is anything is only
        // asked until the first directory is found to be left out.
        if (!g_ScanCut && Enter(p, text) && HasSubdirectory()) g_ScanCut = true;
        continue;
      }
      if (!Enter(p, text)) continue;
      ReadChildren(p, level, onPath && pathPending_);
    }
    if (pathPending_) path_.resize(size_t(level - 1));  // not found: nothing deeper is on the path
    CloseLevel();
  }

  // Changes to node p and shows it; false when it cannot be entered or is a leaf.
  bool Enter(int16_t p, char* text) {
    char path[kNodePathSize];
    NodePath(p, path);
    if (platform::DosChangeDir(path) != 0) {
      if (p >= 0) flags_[size_t(p)] |= kGone;
      return false;
    }
    if (p >= 0) flags_[size_t(p)] |= kRead;
    ReadCurrentPath(text);
    ShowProgress(text);
    return !platform::DosDirIsOnKernelFileSystem(path);
  }

  static bool HasSubdirectory() {
    platform::DosDta dta{};
    for (int r = platform::DosFindFirst("*.*", kScanMask, &dta); r == 0; r = platform::DosFindNext(&dta))
      if ((dta.attr & platform::kAttrDirectory) && dta.name[0] != '.') return true;
    return false;
  }

  void ReadChildren(int16_t p, int level, bool pathParent) {
    const bool parentHidden = p >= 0 && (flags_[size_t(p)] & kHidden);
    platform::DosDta dta{};
    for (int r = platform::DosFindFirst("*.*", kScanMask, &dta); r == 0; r = platform::DosFindNext(&dta)) {
      if (!(dta.attr & platform::kAttrDirectory) || dta.name[0] == '.') continue;
      const bool hidden = parentHidden || (dta.attr & platform::kAttrHidden);
      const bool isPath = pathParent && pathPending_ && std::strncmp(dta.name, path_[size_t(level - 1)].c_str(), 12) == 0;
      // While the path's directory is still to come, one slot stays free for it.
      const int others = limit_ - int(pathPending_);
      int16_t slot = -1;
      if ((isPath && limit_ > 0) || (!isPath && !hidden && Plain() < others)) {
        if (plainEnd_ == hiddenBegin_) {
          ++hiddenBegin_;  // the hidden directory found last gives way
          g_ScanCut = true;
        }
        slot = plainEnd_++;
      } else if (!isPath && hidden && Used() < others) {
        slot = --hiddenBegin_;
      } else {
        g_ScanCut = true;
        continue;
      }
      if (isPath) pathPending_ = false;
      Write(slot, p, dta.name, uint8_t((hidden ? kHidden : 0) | (isPath ? kOnPath : 0)));
    }
  }

  int Plain() const { return plainEnd_ - begin_; }
  int Used() const { return Plain() + (begin_ + limit_ - hiddenBegin_); }
  // No plain or hidden directory can join the level any more.
  bool Full() const { return Plain() >= limit_ - int(pathPending_); }

  void Write(int16_t slot, int16_t parent, const char* name, uint8_t flags) {
    DirTreeNode& node = nodes_[slot];
    std::memset(&node, 0, sizeof node);
    node.parent = parent;
    std::memcpy(node.name, name, strnlen(name, sizeof node.name - 1));
    seq_[size_t(slot)] = seqNext_++;
    flags_[size_t(slot)] = flags;
  }

  // The level's hidden directories join its plain ones.
  void CloseLevel() {
    const int16_t hiddenEnd = int16_t(begin_ + limit_);
    const int16_t hidden = int16_t(hiddenEnd - hiddenBegin_);
    if (hidden > 0 && hiddenBegin_ != plainEnd_) {
      std::memmove(nodes_ + plainEnd_, nodes_ + hiddenBegin_, sizeof(DirTreeNode) * size_t(hidden));
      std::copy(seq_.begin() + hiddenBegin_, seq_.begin() + hiddenEnd, seq_.begin() + plainEnd_);
      std::copy(flags_.begin() + hiddenBegin_, flags_.begin() + hiddenEnd, flags_.begin() + plainEnd_);
    }
    n_ = int16_t(plainEnd_ + hidden);
  }

  // Nodes that were never read (the last level, or left unread once the
  // array was full) are entered once, so that the tree holds no directory
  // that cannot be entered.
  void VerifyUnread() {
    for (int16_t i = 0; i < n_; ++i)
      if (!(flags_[size_t(i)] & (kRead | kGone)) && ChangeToNode(i) != 0) flags_[size_t(i)] |= kGone;
  }

  // Pre-order from the level order: each parent's children in the order
  // they were found. Returns the node count.
  int16_t LayOut() {
    std::vector<int16_t> order;
    order.reserve(size_t(n_));
    for (int16_t i = 0; i < n_; ++i)
      if (!(flags_[size_t(i)] & kGone)) order.push_back(i);
    std::sort(order.begin(), order.end(), [&](int16_t a, int16_t b) {
      if (nodes_[a].parent != nodes_[b].parent) return nodes_[a].parent < nodes_[b].parent;
      return seq_[size_t(a)] < seq_[size_t(b)];
    });
    // Children of p: order[first[p + 1] .. first[p + 2]) (p = -1 the root).
    std::vector<int16_t> first(size_t(n_) + 2, int16_t(order.size()));
    for (size_t k = order.size(); k-- > 0;) first[size_t(nodes_[order[k]].parent + 1)] = int16_t(k);
    for (size_t j = first.size() - 1; j-- > 0;) first[j] = std::min(first[j], first[j + 1]);

    std::vector<DirTreeNode> out;
    out.reserve(order.size());
    std::vector<int16_t> newIndex(size_t(n_), kRootNode);
    struct Frame { int16_t next, end; };
    std::vector<Frame> stack{{first[0], first[1]}};
    while (!stack.empty()) {
      Frame& f = stack.back();
      if (f.next == f.end) {
        stack.pop_back();
        continue;
      }
      const int16_t old = order[size_t(f.next++)];
      DirTreeNode node = nodes_[old];
      node.parent = node.parent == kRootNode ? kRootNode : newIndex[size_t(node.parent)];
      newIndex[size_t(old)] = int16_t(out.size());
      out.push_back(node);
      stack.push_back({first[size_t(old + 1)], first[size_t(old + 2)]});
    }
    if (!out.empty()) std::memcpy(nodes_, out.data(), sizeof(DirTreeNode) * out.size());
    return int16_t(out.size());
  }

  const int16_t cap_;
  DirTreeNode* const nodes_;
  std::vector<uint32_t> seq_;   // order of finding, which keeps siblings in directory order
  std::vector<uint8_t> flags_;
  std::vector<std::string> path_;
  uint32_t seqNext_ = 0;
  int16_t n_ = 0;
  // The level being gathered.
  bool pathPending_ = false;
  int limit_ = 0;
  int16_t begin_ = 0, plainEnd_ = 0, hiddenBegin_ = 0;
};

}  // namespace

bool ScanWasCut() { return g_ScanCut; }

void ScanTree(int16_t* count, char* text) {
  g_ScanCut = false;
  *count = LevelScan().Run(text);
}

}  // namespace zol
