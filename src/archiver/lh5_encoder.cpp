#include "archiver/lh5_encoder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "archiver/huffman_lengths.h"

namespace archiver {
namespace {

constexpr int kDicBits = 13;
// One less than the window: a decoder's ring of 8 KB never has to give the
// byte it is about to overwrite.
constexpr int kMaxDistance = (1 << kDicBits) - 1;
constexpr int kMinMatch = 3;
constexpr int kMaxMatch = 256;
constexpr int kNC = 256 + kMaxMatch - kMinMatch + 1;  // literals, then lengths 3..256
constexpr int kNP = kDicBits + 1;                      // distance classes
constexpr int kNT = 19;                                // code-length codes
constexpr int kCBit = 9;
constexpr int kPBit = 4;
constexpr int kTBit = 5;
constexpr size_t kBlockCodes = 0x7FFF;  // the block's count is 16 bits

constexpr int kHashBits = 15;
constexpr int kMaxChain = 96;    // candidates tried per position
constexpr int kNiceMatch = 128;  // long enough: stop looking
constexpr int kLazyBelow = 32;   // a shorter match may give way to one a byte later

struct Code {
  uint16_t c;  // literal byte, or 256 + length - 3
  uint16_t p;  // distance - 1 for a match
};

class BitWriter {
 public:
  explicit BitWriter(std::string* out) : out_(out) {}
  void Put(int bits, uint32_t value) {
    if (bits == 0) return;
    acc_ = (acc_ << bits) | (value & ((uint64_t(1) << bits) - 1));
    n_ += bits;
    while (n_ >= 8) {
      n_ -= 8;
      out_->push_back(char(uint8_t(acc_ >> n_)));
    }
  }
  void Flush() {
    if (n_ > 0) Put(8 - n_, 0);
  }

 private:
  std::string* out_;
  uint64_t acc_ = 0;
  int n_ = 0;
};

int DistanceClass(unsigned p) {
  int c = 0;
  while (p) {
    ++c;
    p >>= 1;
  }
  return c;
}

// A tree as the block sends it: its lengths and codes, or the one symbol
// it names.
struct Tree {
  std::vector<uint8_t> len;
  std::vector<uint16_t> code;
  int used = 0;
  int only = 0;
  Tree(const uint32_t* freq, int n) : len(size_t(n)), code(size_t(n)) {
    used = HuffmanLengths(freq, n, len.data());
    CanonicalCodes(len.data(), n, code.data());
    for (int i = 0; i < n; ++i)
      if (freq[i]) only = i;
    if (used == 0) only = 0;
  }
  void Send(BitWriter* w, int sym) const { w->Put(len[size_t(sym)], code[size_t(sym)]); }
};

// Lengths of a code-length or distance tree: 3 bits up to 6, longer ones as
// ones ended by a zero; after the third length of the code-length tree, two
// bits skip up to three unused entries.
void WritePtLen(BitWriter* w, const Tree& t, int nbit, int special) {
  int n = int(t.len.size());
  while (n > 0 && t.len[size_t(n - 1)] == 0) --n;
  w->Put(nbit, uint32_t(n));
  int i = 0;
  while (i < n) {
    const int k = t.len[size_t(i++)];
    if (k <= 6)
      w->Put(3, uint32_t(k));
    else
      w->Put(k - 3, (1u << (k - 3)) - 2);
    if (i == special) {
      int j = i;
      while (j < 6 && j < n && t.len[size_t(j)] == 0) ++j;
      w->Put(2, uint32_t(j - i));
      i = j;
    }
  }
}

// The literal/length lengths as code-length codes: 0 one unused entry, 1 a
// run of 3 to 18 (4 bits), 2 a run of 20 or more (9 bits), k + 2 length k.
template <typename Emit>
void WalkCLen(const std::vector<uint8_t>& c_len, Emit emit) {
  int n = kNC;
  while (n > 0 && c_len[size_t(n - 1)] == 0) --n;
  int i = 0;
  while (i < n) {
    const int k = c_len[size_t(i++)];
    if (k != 0) {
      emit(k + 2, 0, 0);
      continue;
    }
    int count = 1;
    while (i < n && c_len[size_t(i)] == 0) {
      ++i;
      ++count;
    }
    if (count <= 2) {
      for (int r = 0; r < count; ++r) emit(0, 0, 0);
    } else if (count <= 18) {
      emit(1, 4, count - 3);
    } else if (count == 19) {
      emit(0, 0, 0);
      emit(1, 4, 15);
    } else {
      emit(2, kCBit, count - 20);
    }
  }
}

void WriteBlock(BitWriter* w, const std::vector<Code>& codes) {
  uint32_t c_freq[kNC] = {};
  uint32_t p_freq[kNP] = {};
  for (const Code& k : codes) {
    ++c_freq[k.c];
    if (k.c >= 256) ++p_freq[DistanceClass(k.p)];
  }
  w->Put(16, uint32_t(codes.size()));
  const Tree c(c_freq, kNC);
  if (c.used <= 1) {
    w->Put(kTBit, 0);
    w->Put(kTBit, 0);
    w->Put(kCBit, 0);
    w->Put(kCBit, uint32_t(c.only));
  } else {
    uint32_t t_freq[kNT] = {};
    WalkCLen(c.len, [&](int sym, int, int) { ++t_freq[sym]; });
    const Tree t(t_freq, kNT);
    if (t.used <= 1) {
      w->Put(kTBit, 0);
      w->Put(kTBit, uint32_t(t.only));
    } else {
      WritePtLen(w, t, kTBit, 3);
    }
    int n = kNC;
    while (n > 0 && c.len[size_t(n - 1)] == 0) --n;
    w->Put(kCBit, uint32_t(n));
    WalkCLen(c.len, [&](int sym, int bits, int extra) {
      t.Send(w, sym);
      w->Put(bits, uint32_t(extra));
    });
  }
  const Tree p(p_freq, kNP);
  if (p.used <= 1) {
    w->Put(kPBit, 0);
    w->Put(kPBit, uint32_t(p.only));
  } else {
    WritePtLen(w, p, kPBit, -1);
  }
  for (const Code& k : codes) {
    c.Send(w, k.c);
    if (k.c < 256) continue;
    const int pc = DistanceClass(k.p);
    p.Send(w, pc);
    if (pc > 1) w->Put(pc - 1, k.p);
  }
}

// Hash chains over three-byte prefixes, newest first.
class MatchFinder {
 public:
  explicit MatchFinder(std::string_view data)
      : d_(reinterpret_cast<const uint8_t*>(data.data())), n_(data.size()),
        head_(size_t(1) << kHashBits, -1), prev_(size_t(kMaxDistance) + 1, -1) {}

  // Makes every position before `end` findable.
  void InsertUpTo(size_t end) {
    for (; inserted_ < end; ++inserted_) {
      if (inserted_ + kMinMatch > n_) continue;
      const uint32_t h = Hash(inserted_);
      prev_[inserted_ & kMaxDistance] = head_[h];
      head_[h] = int32_t(inserted_);
    }
  }

  // The longest match for `pos` among the positions inserted so far.
  void Find(size_t pos, int* len, unsigned* dist) const {
    *len = 0;
    const size_t limit = std::min<size_t>(kMaxMatch, n_ - pos);
    if (limit < size_t(kMinMatch)) return;
    int32_t cand = head_[Hash(pos)];
    int best = kMinMatch - 1;
    for (int chain = kMaxChain; cand >= 0 && chain > 0; --chain) {
      const size_t at = size_t(cand);
      if (at >= pos || pos - at > size_t(kMaxDistance)) break;
      if (d_[at + size_t(best)] == d_[pos + size_t(best)] && d_[at] == d_[pos]) {
        size_t l = 0;
        while (l < limit && d_[at + l] == d_[pos + l]) ++l;
        if (int(l) > best) {
          best = int(l);
          *len = best;
          *dist = unsigned(pos - at);
          if (best >= kNiceMatch || l == limit) return;
        }
      }
      const int32_t next = prev_[at & kMaxDistance];
      if (next >= cand) break;  // a slot reused by a newer position
      cand = next;
    }
  }

 private:
  uint32_t Hash(size_t i) const {
    const uint32_t v = uint32_t(d_[i]) | uint32_t(d_[i + 1]) << 8 | uint32_t(d_[i + 2]) << 16;
    return (v * 2654435761u) >> (32 - kHashBits);
  }
  const uint8_t* d_;
  size_t n_;
  std::vector<int32_t> head_;
  std::vector<int32_t> prev_;
  size_t inserted_ = 0;
};

}  // namespace

std::string EncodeLh5(std::string_view data) {
  std::string out;
  BitWriter w(&out);
  MatchFinder mf(data);
  std::vector<Code> block;
  block.reserve(kBlockCodes);
  auto emit = [&](Code k) {
    block.push_back(k);
    if (block.size() == kBlockCodes) {
      WriteBlock(&w, block);
      block.clear();
    }
  };
  const size_t n = data.size();
  size_t pos = 0;
  bool have_next = false;
  int next_len = 0;
  unsigned next_dist = 0;
  while (pos < n) {
    int len = 0;
    unsigned dist = 0;
    if (have_next) {
      len = next_len;
      dist = next_dist;
      have_next = false;
    } else {
      mf.InsertUpTo(pos);
      mf.Find(pos, &len, &dist);
    }
    if (len >= kMinMatch && len < kLazyBelow && pos + 1 < n) {
      mf.InsertUpTo(pos + 1);
      mf.Find(pos + 1, &next_len, &next_dist);
      if (next_len > len) {
        have_next = true;
        emit({uint8_t(data[pos]), 0});
        ++pos;
        continue;
      }
    }
    if (len >= kMinMatch) {
      emit({uint16_t(256 + len - kMinMatch), uint16_t(dist - 1)});
      pos += size_t(len);
    } else {
      emit({uint8_t(data[pos]), 0});
      ++pos;
    }
  }
  if (!block.empty()) WriteBlock(&w, block);
  w.Flush();
  return out;
}

}  // namespace archiver
