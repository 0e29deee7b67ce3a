// The user's own copy of an installed program directory
// ($XDG_DATA_HOME/zol/), for users who cannot write the installed one: the
// customizer makes it and patches it, the installed launcher starts it. A
// record in the copy names the installed directory and the identity (size
// and modification time) of every file it was made from; the copy is current
// only while the installed files still match it, so an upgrade is noticed.
#pragma once
#include <string>

namespace platform {

constexpr char kProgramCopyRecord[] = ".zol-installed";

// $XDG_DATA_HOME/zol (else ~/.local/share/zol); "" without a home.
std::string UserProgramDir();

bool ProgramCopyRecorded(const std::string& copy);
// The record of `copy` names `installed` and every file there as it is now.
bool ProgramCopyCurrent(const std::string& installed, const std::string& copy);
// Records `copy` as made from `installed` as it is now.
bool RecordProgramCopy(const std::string& installed, const std::string& copy);

}  // namespace platform
