// Random keys for a soak run, by tmux name, from a seed: mostly moving and
// answering, now and then a command, rarely one that can delete (delete,
// remove a directory, copy or move over a file, pack, unpack, a typed
// command, a macro, a replay of recorded keys). No key types a '/', so no
// typed line can name a host path outside the drives.
#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace soak {

struct Key {
  std::string name;    // for TmuxSession::SendKeys
  bool deletes = false;  // a command that may rightly lose a file
};

class KeyDice {
 public:
  explicit KeyDice(uint32_t seed) : rng_(seed) {}
  Key Next();

 private:
  std::mt19937 rng_;
};

}  // namespace soak
