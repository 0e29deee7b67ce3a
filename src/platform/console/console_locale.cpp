// The host's text encoding, taken from the environment's locale without
// changing the program's own (the terminal may set it for itself).
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <strings.h>

#include <cstring>
#include <string>

#include "platform/console/console_host.h"
#include "platform/sjis/iconv_loop.h"
#include "platform/sjis/sjis.h"

namespace platform {
namespace {

enum class Target { kUtf8, kShiftJis, kOther };

struct LocaleTarget {
  // Stays kUtf8 on each path that finds no other usable encoding, so a failed lookup needs no
  // handling by callers.
  Target kind = Target::kUtf8;
  // Holds an open converter only when kind is kOther; iconv_t(-1) is also what iconv_open returns
  // on failure.
  iconv_t cd = iconv_t(-1);
};

bool SameName(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

const LocaleTarget& HostTarget() {
  static LocaleTarget target;
  static bool known = false;
  if (known) return target;
  // Set before the lookup so that the early returns count as answers too: later calls reuse the
  // result, and a locale changed afterwards goes unnoticed.
  known = true;
  locale_t loc = newlocale(LC_CTYPE_MASK, "", locale_t(0));
  if (loc == locale_t(0)) return target;  // unusable locale settings: UTF-8, as most terminals are
  // Copied into a string because the result of nl_langinfo_l may not outlive freelocale.
  std::string codeset = nl_langinfo_l(CODESET, loc);
  freelocale(loc);
  if (SameName(codeset.c_str(), "UTF-8") || SameName(codeset.c_str(), "UTF8")) return target;
  if (SameName(codeset.c_str(), "CP932") || SameName(codeset.c_str(), "SHIFT_JIS") ||
      SameName(codeset.c_str(), "SJIS") || SameName(codeset.c_str(), "WINDOWS-31J")) {
    target.kind = Target::kShiftJis;
    return target;
  }
  // Destination comes first, source second. If iconv has no such pair, kind remains kUtf8 and the
  // text goes out as UTF-8.
  target.cd = iconv_open(codeset.c_str(), "CP932");
  if (target.cd != iconv_t(-1)) target.kind = Target::kOther;
  return target;
}

std::string ConvertWith(iconv_t cd, std::string_view sjis) {
  std::string out;
  IconvAppend(cd, sjis, "?", SjisCharLen, &out);
  return out;
}

}  // namespace

std::string SjisToLocale(std::string_view sjis) {
  const LocaleTarget& t = HostTarget();
  switch (t.kind) {
    case Target::kShiftJis:
      // Bytes pass through unconverted, so no '?' is substituted here, even for a malformed pair.
      return std::string(sjis);
    case Target::kOther:
      return ConvertWith(t.cd, sjis);
    case Target::kUtf8:
      break;
  }
  return SjisToUtf8(sjis);
}

}  // namespace platform
