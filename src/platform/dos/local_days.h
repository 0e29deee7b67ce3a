// Local times of a listing's entries. The files of a directory were mostly
// written on a few days, and the host's conversion costs hundreds of
// instructions a call: a day whose UTC offset the host gives the same at its
// first and its last second converts by arithmetic once it was met twice.
// A different TZ value than at the last call starts afresh.
#pragma once
#include <time.h>

#include <string>

namespace platform::dosimpl {

class LocalDays {
 public:
  // As localtime_r.
  bool Convert(time_t t, struct tm* out);

 private:
  bool SameZone();
  bool LearnDay(time_t t, const struct tm& local);

  bool zone_known_ = false;
  bool zone_set_ = false;
  std::string zone_;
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
