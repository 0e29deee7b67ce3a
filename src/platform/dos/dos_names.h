// 8.3 names in Shift-JIS: validity, case, the forms MS-DOS takes from what a
// caller writes, the FCB form used by wildcards, and the aliases of host
// names that are no 8.3 names.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::dosimpl {

// Upper-case ASCII letters; the two bytes of a double-byte character stay.
std::string UpperSjis(std::string_view s);
std::string LowerSjis(std::string_view s);

// A host name that is a valid 8.3 name as it stands (any case, one dot at
// most, allowed characters) -> its Shift-JIS form; false otherwise
// (invalid UTF-8, characters outside CP932 or that do not convert back the
// same, control characters, backslash, spaces, several dots, too long).
bool HostNameAs83(std::string_view host, std::string* sjis);

// The same for a name of ASCII bytes alone, in one pass (most names of a
// listing): true with *upper its 8.3 name in upper case ("" when it is none)
// and *rank 0 when it had no lower-case letter, 1 when it had no upper-case
// one, else 2. False, with nothing set, for a name with other bytes.
bool AsciiHostNameAs83(std::string_view host, std::string* upper, int* rank);

// What the host name of an entry shown as `canon` says beyond it, for the
// user: the host name in Shift-JIS (the long name behind an alias); empty
// where it is `canon` in another case, or has no Shift-JIS form.
std::string LongNameShown(const std::string& host, const std::string& canon);

// The host name a Shift-JIS name is created or looked up under (UTF-8);
// empty when it does not convert.
std::string SjisToHostName(std::string_view sjis);

// What MS-DOS makes of a name component a caller wrote: base cut to 8 and
// extension to 3 bytes (never through a double-byte character), a trailing
// dot dropped. *canon is upper case, *given keeps the caller's case. With
// allow_wild, '?' and '*' are accepted. False for an invalid name.
bool CanonicalComponent(std::string_view in, bool allow_wild, std::string* canon,
                        std::string* given = nullptr);

// The 11-byte FCB form: base padded to 8 with spaces, extension to 3; a '*'
// fills the rest of its field with '?'.
void ToFcb(std::string_view name, char out[11]);

// The alias of a host name, N >= 1: up to two bytes of its cleaned name, four
// hex digits of a hash of the host bytes, "~N", and the cleaned extension;
// from N = 1000 on, the hash keeps as many digits as leave the base 8 bytes
// long ("1234~1000" would not be a name). Empty past N = 9999999.
struct AliasParts {
  std::string prefix;  // cleaned base (upper case), at least "_"
  std::string ext;     // cleaned extension, at most 3 bytes, may be empty
  uint16_t hash = 0;
};
AliasParts AliasPartsOf(std::string_view host);
std::string AliasName(const AliasParts& parts, int n);

}  // namespace platform::dosimpl
