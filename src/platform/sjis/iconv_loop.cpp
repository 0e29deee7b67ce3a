#include "platform/sjis/iconv_loop.h"

#include <errno.h>

namespace platform {

bool IconvAppend(iconv_t cd, std::string_view in, const char* replacement, RefusedLength skip, std::string* out) {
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
    out->append(replacement);
    pos += skip(in, pos);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  // Shift sequences of stateful encodings back to the initial state.
  char* dst = buf;
  size_t dst_left = sizeof buf;
  iconv(cd, nullptr, nullptr, &dst, &dst_left);
  out->append(buf, size_t(dst - buf));
  return clean;
}

}  // namespace platform
