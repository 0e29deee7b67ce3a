#include "platform/sjis/sjis_iconv.h"

#include <iconv.h>

#include <cstdio>
#include <cstdlib>

#include "platform/sjis/iconv_loop.h"
#include "platform/sjis/sjis.h"

namespace platform {
namespace {

iconv_t Descriptor(IconvDir dir) {
  static iconv_t to_utf8 = iconv_t(-1);
  static iconv_t to_sjis = iconv_t(-1);
  iconv_t& cd = dir == IconvDir::kSjisToUtf8 ? to_utf8 : to_sjis;
  if (cd == iconv_t(-1)) {
    cd = dir == IconvDir::kSjisToUtf8 ? iconv_open("UTF-8", "CP932") : iconv_open("CP932", "UTF-8");
    if (cd == iconv_t(-1)) {
      std::fprintf(stderr, "zol: the C library has no CP932 converter (iconv)\n");
      std::abort();
    }
  }
  return cd;
}

// A refused UTF-8 character: its lead byte and the continuation bytes that
// follow it.
size_t RefusedUtf8Length(std::string_view in, size_t pos) {
  uint8_t b = uint8_t(in[pos]);
  size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
  for (size_t k = 1; k < n; ++k) {
    // A broken or truncated sequence ends at the first byte that does not continue it.
    if (pos + k >= in.size() || (uint8_t(in[pos + k]) & 0xC0) != 0x80) return k;
  }
  return n;
}

}  // namespace

bool IconvConvert(IconvDir dir, std::string_view in, std::string* out) {
  if (dir == IconvDir::kSjisToUtf8) return IconvAppend(Descriptor(dir), in, "\xEF\xBF\xBD", SjisCharLen, out);
  return IconvAppend(Descriptor(dir), in, "?", RefusedUtf8Length, out);
}

}  // namespace platform
