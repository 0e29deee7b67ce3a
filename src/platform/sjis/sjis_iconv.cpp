/*
 * Gives IconvAppend the descriptor, the replacement text and the skipping rule that belong to the
 * direction asked for.
 */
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
  // A reference, so that the descriptor opened below lands in the static and later calls skip
  // iconv_open.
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

}  // namespace

bool IconvConvert(IconvDir dir, std::string_view in, std::string* out) {
  // SjisCharLen takes a well-formed pair without a character as two bytes, so its trail is not
  // converted again by itself.
  if (dir == IconvDir::kSjisToUtf8) return IconvAppend(Descriptor(dir), in, "\xEF\xBF\xBD", SjisCharLen, out);
  return IconvAppend(Descriptor(dir), in, "?", Utf8RefusedLength, out);
}

}  // namespace platform
