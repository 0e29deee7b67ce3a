// Small LZH archives made byte by byte, for the reader's tests: the three
// header levels with the fields the quick viewer reads.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zol::test {

using ExtHeaders = std::vector<std::pair<uint8_t, std::string>>;

inline void PutWord(std::string* s, uint32_t v) {
  s->push_back(char(v & 0xFF));
  s->push_back(char(v >> 8 & 0xFF));
}
inline void PutDword(std::string* s, uint32_t v) {
  PutWord(s, v & 0xFFFF);
  PutWord(s, v >> 16);
}
constexpr uint16_t DosDate(int y, int mo, int d) { return uint16_t((y - 1980) << 9 | mo << 5 | d); }
constexpr uint16_t DosTime(int h, int mi, int s) { return uint16_t(h << 11 | mi << 5 | s / 2); }

// The chain of extended headers after a first size word: type, data, next size.
inline std::string ExtChain(const ExtHeaders& ext) {
  std::string out;
  for (size_t i = 0; i < ext.size(); ++i) {
    out.push_back(char(ext[i].first));
    out += ext[i].second;
    PutWord(&out, i + 1 < ext.size() ? uint32_t(ext[i + 1].second.size() + 3) : 0);
  }
  return out;
}
inline uint32_t FirstExtSize(const ExtHeaders& ext) { return ext.empty() ? 0 : uint32_t(ext[0].second.size() + 3); }

// The fields of a level-0 or level-1 header up to the CRC; its length byte
// is set by the caller once the header is whole.
inline std::string DosHeader(uint8_t level, const std::string& name, uint16_t date, uint16_t time, uint32_t skip,
                             uint32_t original) {
  std::string h = "  -lh0-";
  PutDword(&h, skip);
  PutDword(&h, original);
  PutWord(&h, time);
  PutWord(&h, date);
  h += '\x20';
  h += char(level);
  h += char(name.size());
  h += name;
  PutWord(&h, 0);  // CRC
  return h;
}

inline std::string Level0(const std::string& name, uint16_t date, uint16_t time, const std::string& data = "") {
  std::string h = DosHeader(0, name, date, time, uint32_t(data.size()), uint32_t(data.size()));
  h[0] = char(h.size() - 2);
  return h + data;
}

inline std::string Level1(const std::string& name, uint16_t date, uint16_t time, const ExtHeaders& ext,
                          const std::string& data = "") {
  const std::string chain = ExtChain(ext);
  std::string h = DosHeader(1, name, date, time, uint32_t(chain.size() + data.size()), uint32_t(data.size()));
  h += 'U';
  PutWord(&h, FirstExtSize(ext));
  h[0] = char(h.size() - 2);
  return h + chain + data;
}

inline std::string Level2(uint32_t seconds, const ExtHeaders& ext, const std::string& data = "") {
  const std::string chain = ExtChain(ext);
  std::string h = "  -lh0-";
  PutDword(&h, uint32_t(data.size()));
  PutDword(&h, uint32_t(data.size()));
  PutDword(&h, seconds);
  h += '\x20';
  h += '\x02';
  PutWord(&h, 0);  // CRC
  h += 'U';
  PutWord(&h, FirstExtSize(ext));
  h += chain;
  const uint32_t total = uint32_t(h.size());
  h[0] = char(total & 0xFF);
  h[1] = char(total >> 8);
  return h + data;
}

}  // namespace zol::test
