/*
 * Builds the level-2 header in the order the reader expects: base fields, name header, common
 * header with the CRC, then a padding byte if needed. The total size is worked out first because
 * it opens the header, and the CRC is filled in last because it covers all the other bytes.
 */
#include "archiver/lzh_header.h"

#include "archiver/crc16.h"

namespace archiver {
namespace {

constexpr uint8_t kReserved = 0x20;
constexpr uint8_t kExtCommon = 0x00;
constexpr uint8_t kExtName = 0x01;
constexpr size_t kExtFrame = 3;  // type byte and the next header's size

void Put16(std::string* s, uint32_t v) {
  s->push_back(char(v & 0xFF));
  s->push_back(char(v >> 8 & 0xFF));
}
void Put32(std::string* s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

}  // namespace

std::string WriteLevel2Header(const LzhHeader& h) {
  const size_t name_ext = kExtFrame + h.path.size();
  const size_t common_ext = kExtFrame + 2;
  size_t total = 26 + name_ext + common_ext;
  // A size whose low byte is zero would read as the end of the archive.
  const bool pad = (total & 0xFF) == 0;
  // A 222-byte name gives 26 + 225 + 5 = 256, or 100h; the padding makes it 257.
  if (pad) ++total;

  std::string s;
  s.reserve(total);
  Put16(&s, uint32_t(total));
  s += h.method.substr(0, kMethodLength);
  Put32(&s, uint32_t(h.packed_size));
  Put32(&s, uint32_t(h.original_size));
  // Clamped to what 32 unsigned bits hold, so times before 1970 become 0 instead of wrapping.
  Put32(&s, uint32_t(h.mtime < 0 ? 0 : h.mtime > 0xFFFFFFFFll ? 0xFFFFFFFFll : h.mtime));
  s.push_back(char(kReserved));
  s.push_back(char(2));
  Put16(&s, h.crc);
  s.push_back(char(h.os_id));
  Put16(&s, uint32_t(name_ext));
  s.push_back(char(kExtName));
  s += h.path;
  Put16(&s, uint32_t(common_ext));
  s.push_back(char(kExtCommon));
  const size_t crc_at = s.size();
  Put16(&s, 0);
  Put16(&s, 0);  // no further header
  if (pad) s.push_back(0);
  // Taken over the padding too and with zeros in the CRC's place, just as ReadLevel2 checks it.
  const uint16_t crc = Crc16(s);
  s[crc_at] = char(crc & 0xFF);
  s[crc_at + 1] = char(crc >> 8);
  return s;
}

}  // namespace archiver
