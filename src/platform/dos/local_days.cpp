#include "platform/dos/local_days.h"

namespace platform::dosimpl {
namespace {

constexpr time_t kDay = 86400;

bool SameDate(const struct tm& a, const struct tm& b) {
  return a.tm_year == b.tm_year && a.tm_yday == b.tm_yday;
}

bool SameOffset(const struct tm& a, const struct tm& b) {
  return a.tm_gmtoff == b.tm_gmtoff && a.tm_isdst == b.tm_isdst;
}

}  // namespace

// The local day of `local` (t's conversion) is taken when its first and
// last second show that date at 00:00:00 and 23:59:59 with t's offset: no
// change of offset (and no leap second) falls within it.
bool LocalDays::LearnDay(time_t t, const struct tm& local) {
  const time_t start = t - (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
  const time_t end = start + kDay - 1;
  struct tm first, last;
  if (!localtime_r(&start, &first) || !localtime_r(&end, &last)) return false;
  const bool whole = SameDate(first, local) && SameDate(last, local) && SameOffset(first, local) &&
                     SameOffset(last, local) && first.tm_hour == 0 && first.tm_min == 0 && first.tm_sec == 0 &&
                     last.tm_hour == 23 && last.tm_min == 59 && last.tm_sec == 59;
  if (!whole) return false;
  day_known_ = true;
  day_start_ = start;
  day_ = first;
  return true;
}

bool LocalDays::Convert(time_t t, struct tm* out) {
  if (day_known_ && t >= day_start_ && t - day_start_ < kDay) {
    const int second = int(t - day_start_);
    *out = day_;
    out->tm_hour = second / 3600;
    out->tm_min = second / 60 % 60;
    out->tm_sec = second % 60;
    return true;
  }
  if (last_known_ && t == last_) {
    *out = last_tm_;
    return true;
  }
  if (!localtime_r(&t, out)) return false;
  // A second time of the day last met: the day is worth its two checks.
  if (last_known_ && SameDate(last_tm_, *out) &&
      !(unlearnt_known_ && unlearnt_year_ == out->tm_year && unlearnt_yday_ == out->tm_yday) && !LearnDay(t, *out)) {
    unlearnt_known_ = true;
    unlearnt_year_ = out->tm_year;
    unlearnt_yday_ = out->tm_yday;
  }
  last_known_ = true;
  last_ = t;
  last_tm_ = *out;
  return true;
}

}  // namespace platform::dosimpl
