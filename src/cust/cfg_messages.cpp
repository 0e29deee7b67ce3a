#include "cust/cfg_messages.h"

#include <cstdarg>
#include <cstdio>

#include "platform/sjis/sjis.h"

namespace zol {

std::string Message(const char* utf8_format, ...) {
  // No Shift-JIS trail byte is "%" (they start at 40h), so the converted
  // format still reads as the same format.
  const char* format = platform::Sj(utf8_format);
  va_list args;
  va_start(args, utf8_format);
  va_list again;
  va_copy(again, args);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  int n = std::vsnprintf(nullptr, 0, format, args);
  std::string out(n > 0 ? size_t(n) : 0, '\0');
  if (n > 0) std::vsnprintf(out.data(), out.size() + 1, format, again);
#pragma GCC diagnostic pop
  va_end(again);
  va_end(args);
  return out;
}

}  // namespace zol
