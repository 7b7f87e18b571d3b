// The program's version, one text for the About box, --version and the
// package (the build passes the project's version in).
#pragma once

namespace zelko {

#ifndef ZELKO_VERSION
#error "the build defines ZELKO_VERSION"
#endif
inline constexpr const char* kVersionNumber = ZELKO_VERSION;

}  // namespace zelko
