#include "platform/sjis/sjis_iconv.h"

#include <errno.h>
#include <iconv.h>

#include <cstdio>
#include <cstdlib>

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

// Bytes one refused character takes in the input, so that the rest of the
// text is still converted after it.
size_t RefusedLength(IconvDir dir, std::string_view in, size_t pos) {
  if (dir == IconvDir::kSjisToUtf8) return SjisCharLen(in, pos);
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
  iconv_t cd = Descriptor(dir);
  const char* bad = dir == IconvDir::kSjisToUtf8 ? "\xEF\xBF\xBD" : "?";
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  bool clean = true;
  size_t pos = 0;
  char buf[1024];
  while (pos < in.size()) {
    char* src = const_cast<char*>(in.data() + pos);
    size_t src_left = in.size() - pos;
    char* dst = buf;
    size_t dst_left = sizeof buf;
    size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
    int err = errno;
    out->append(buf, size_t(dst - buf));
    pos = in.size() - src_left;
    if (r != size_t(-1) || err == E2BIG) continue;
    // EILSEQ or EINVAL (incomplete at the end): replace one character.
    clean = false;
    out->append(bad);
    pos += RefusedLength(dir, in, pos);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  return clean;
}

}  // namespace platform
