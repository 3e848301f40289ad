#pragma once
// The rule for the addresses the program hands to the user's default handler
// (platform/shell.h): shared by every backend, so all of them open the same
// addresses in the same form.
//
// Accepted: http, https and ftp with a host (an optional port of digits),
// mailto, and text starting with "www." taken as http://. The scheme and the
// host's ASCII letters are lowered; bytes beyond ASCII outside the host are
// percent-encoded as UTF-8; everything else stays as written. Refused: any
// other scheme or none, control characters, blanks and the other characters
// an address cannot hold (" < > \ ^ ` { | }), a bad percent escape, text that
// is not UTF-8.

#include <optional>
#include <string>
#include <string_view>

namespace platform
{

// The address to open for `address`, or nothing when it must not be opened.
std::optional<std::string> NormalizeWebAddress(std::string_view address);

} // namespace platform
