#include "platform/terminal/cap_expand.h"

#include <ncursesw/term.h>  // tiparm

namespace platform {
namespace {

// Fills in the forms made of %p1 %p2 %i %d %% alone (with at most one
// number pushed at a time); false for any other, with `out` as it was.
bool AppendSimple(std::string* out, const std::string& cap, int a, int b) {
  const size_t was = out->size();
  int params[2] = {a, b};
  int pushed = 0;
  bool have = false;
  for (size_t i = 0; i < cap.size(); ++i) {
    const char c = cap[i];
    if (c != '%') {
      out->push_back(c);
      continue;
    }
    const char op = i + 1 < cap.size() ? cap[++i] : '\0';
    if (op == '%') {
      out->push_back('%');
    } else if (op == 'i') {
      ++params[0], ++params[1];
    } else if (op == 'p' && i + 1 < cap.size() && (cap[i + 1] == '1' || cap[i + 1] == '2') && !have) {
      pushed = params[cap[++i] - '1'];
      have = true;
    } else if (op == 'd' && have) {
      AppendDecimal(out, pushed);
      have = false;
    } else {
      out->resize(was);
      return false;
    }
  }
  return true;
}

}  // namespace

void AppendDecimal(std::string* out, int n) {
  char digits[12];
  int k = 0;
  unsigned u = n < 0 ? 0u - unsigned(n) : unsigned(n);
  do {
    digits[k++] = char('0' + u % 10);
    u /= 10;
  } while (u != 0);
  if (n < 0) out->push_back('-');
  while (k > 0) out->push_back(digits[--k]);
}

void AppendCap(std::string* out, const std::string& cap, int a, int b) {
  if (cap.empty() || AppendSimple(out, cap, a, b)) return;
  if (const char* s = tiparm(cap.c_str(), a, b)) out->append(s);
}

std::string ExpandCap(const std::string& cap, int a, int b) {
  std::string s;
  AppendCap(&s, cap, a, b);
  return s;
}

}  // namespace platform
