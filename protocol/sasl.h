// What the AUTHENTICATE exchange sends: the payload of a mechanism and its
// lines. A payload goes base64 encoded in pieces of 400 bytes, one a line; a
// last piece of exactly 400 bytes is followed by "AUTHENTICATE +", and so is
// an empty payload.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zelko {

inline constexpr std::size_t kAuthenticateChunk = 400;

enum class SaslMechanismName { Plain, External };

std::string_view MechanismWord(SaslMechanismName mechanism);  // "PLAIN", "EXTERNAL"

// PLAIN: the account as both the identity to act as and the one to check,
// then the password (RFC 4616), base64 encoded. EXTERNAL sends nothing: the
// client certificate is the proof.
std::string SaslPayload(SaslMechanismName mechanism, std::string_view account,
                        std::string_view password);

// The AUTHENTICATE lines (without terminators) that carry `payload`.
std::vector<std::string> AuthenticateLines(std::string_view payload);

}  // namespace zelko
