// The host directory behind a drive, held open, with the checks every
// service makes before touching it: mapped, root present (else "not ready"
// through 24h).
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/dos/beneath.h"

namespace platform::dosimpl {

using RootRef = std::shared_ptr<const RootAnchor>;

// The drive's root, open (for a SUBST drive: the directory of the other
// drive). 0; kDosErrInvalidDrive for a drive that is not mapped;
// kDosErrNotReady when the root is missing and the handler failed the retry.
int DriveRoot(int drive, RootRef* root);

// The same without asking the handler: 0 or an errno.
int DriveRootQuiet(int drive, RootRef* root);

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
