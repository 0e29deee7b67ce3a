// The host directory behind a drive, with the checks every service makes
// before touching it: mapped, root present (else "not ready" through 24h).
#pragma once
#include <cstdint>
#include <string>

namespace platform::dosimpl {

// The real host path of a drive's root (for a SUBST drive: the directory of
// the other drive). 0; kDosErrInvalidDrive for a drive that is not mapped;
// kDosErrNotReady when the root is missing and the handler failed the retry.
int DriveRoot(int drive, std::string* root);

// The same without asking the handler: 0 or an errno.
int DriveRootQuiet(int drive, std::string* root);

bool DriveIsMapped(int drive);
bool DriveIsReadOnly(int drive);   // its own flag or that of the drive it substitutes
bool DriveIsRemovable(int drive);
bool DriveIsRemote(int drive);
bool DriveIsDosMedia(int drive);
// The drive a SUBST drive stands on, else the drive itself.
int BaseDrive(int drive);

// p lies at or below root (both real paths).
bool Inside(const std::string& root, const std::string& p);

}  // namespace platform::dosimpl
