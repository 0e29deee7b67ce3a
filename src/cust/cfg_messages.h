// The customizer's messages, as Shift-JIS text ready for standard output.
#pragma once
#include <string>

namespace zol {

// printf-style formatting of a message whose format is a UTF-8 literal; the
// arguments are Shift-JIS text or numbers.
std::string Message(const char* utf8_format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace zol
