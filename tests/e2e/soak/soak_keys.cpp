#include "soak_keys.h"

namespace soak {
namespace {

struct Group {
  int weight;  // in thousandths
  bool deletes;
  std::vector<std::string> keys;
};

const std::vector<Group>& Groups() {
  static const std::vector<Group> groups = {
      // Moving about, and what answers a dialog.
      {560, false, {"Up", "Down", "Left", "Right", "Tab", "PPage", "NPage", "Home", "Space", "Enter", "Escape",
                    "BSpace", "\\", "C-Left", "C-Right", "C-Up", "C-Down", "C-t", "C-b", "S-Up", "S-Down"}},
      {150, false, {"y", "n", "a", "t", "o", "q", "Q", "Y", "N", "1", "2", "3", "0", "Enter", "Escape"}},
      // Commands that keep every file (the sort may write the directory's
      // order: its files must all come back).
      {262, false, {"e", "v", "h", "l", "f", "s", "i", "k", "r", "w", "g", "j", "b", "z", "E", "V", "L", "W", "T",
                    "A", "K", "S", "F", "I", "F1", "F2", "F6", "F7", "F8", "F9", "F11", "F12", "S-F1", "S-F2",
                    "S-F5", "S-F6", "S-F10", "S-F12", "C-s", "C-r", "C-c", "C-p", "C-v", "@", "^", ":", "*", "?",
                    ".", ",", "-", "[", "]", "~", "4", "5", "6", "7", "8", "9", "Insert"}},
      // Commands that may delete, overwrite or run a command line.
      {22, true, {"d", "D", "Delete", "S-Delete", "F4", "S-F4", "x", "F10", "m", "M", "F5", "c", "C", "F3",
                  "S-F3", "R", "S-F7", "u", "U", "S-F9", "p", "P", "S-F8", "_"}},
      {6, true, {"M-a", "M-b", "M-c", "M-d", "M-e", "M-f", "M-z", "M-Enter", "M-A", "M-Z"}},
  };
  return groups;
}

}  // namespace

Key KeyDice::Next() {
  int total = 0;
  for (const Group& g : Groups()) total += g.weight;
  int roll = std::uniform_int_distribution<int>(0, total - 1)(rng_);
  for (const Group& g : Groups()) {
    if (roll < g.weight) {
      const size_t i = std::uniform_int_distribution<size_t>(0, g.keys.size() - 1)(rng_);
      return {g.keys[i], g.deletes};
    }
    roll -= g.weight;
  }
  return {"Escape", false};
}

}  // namespace soak
