// A range of TCP ports, both ends included.
#pragma once

#include <cstdint>

namespace zelko {

struct PortRange {
  std::uint16_t first = 1024;
  std::uint16_t last = 65535;
  bool operator==(const PortRange&) const = default;
};

}  // namespace zelko
