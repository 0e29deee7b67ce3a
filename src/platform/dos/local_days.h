// Local times of one listing's entries. The files of a directory were
// mostly written on a few days, and the host's conversion costs hundreds of
// instructions a call: a day whose UTC offset the host gives the same at its
// first and its last second converts by arithmetic once it was met twice.
// The zone is the one of the listing's first conversion (each search has a
// memo of its own, so the next listing follows a changed TZ; asking the
// environment each time cost nearly what it spared).
#pragma once
#include <time.h>

namespace platform::dosimpl {

class LocalDays {
 public:
  // As localtime_r.
  bool Convert(time_t t, struct tm* out);

 private:
  bool LearnDay(time_t t, const struct tm& local);

  bool day_known_ = false;
  time_t day_start_ = 0;  // the day's local midnight
  struct tm day_ {};
  bool unlearnt_known_ = false;  // a day found not whole: not checked again
  int unlearnt_year_ = 0, unlearnt_yday_ = 0;
  bool last_known_ = false;
  time_t last_ = 0;
  struct tm last_tm_ {};
};

}  // namespace platform::dosimpl
