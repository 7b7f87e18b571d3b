// A range of TCP ports, both ends included. The range DCC listens on by
// default is the dcc_ports row of the key table's, not this type's.
#pragma once

#include <cstdint>

namespace zelko {

struct PortRange {
  std::uint16_t first{};
  std::uint16_t last{};
  bool operator==(const PortRange&) const = default;
};

}  // namespace zelko
