// Bringing an older ZOL.CFG up to the keys of a newer one: every key the
// user's file lacks gets the line of the shipped file, added at its end.
#pragma once
#include <string>
#include <vector>

namespace zol {

// `user` with the missing keys' lines of `shipped` appended (in the user's
// file's encoding and line ends); their names in *added.
std::string AddMissingKeys(const std::string& user, const std::string& shipped, std::vector<std::string>* added);

}  // namespace zol
