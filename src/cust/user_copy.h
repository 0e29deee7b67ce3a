// For a program directory the user cannot write (an installed one): the
// user's own program directory, made from it or brought up to date after
// an upgrade, is what the customizer patches instead.
#pragma once
#include <string>

namespace zol {

// Makes or refreshes the copy of `installed` and sets *copy to it; the
// messages saying so are appended to *out. kCustDone or the exit code.
int PrepareUserCopy(const std::string& installed, std::string* copy, std::string* out);

// After a successful patch of the copy: it now stands for `installed`.
int RecordUserCopy(const std::string& installed, const std::string& copy, std::string* out);

}  // namespace zol
