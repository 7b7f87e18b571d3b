#include "protocol/dcc_ack.h"

namespace zelko {

std::array<char, kDccAckSize> EncodeDccAck(std::uint64_t received) {
  const auto low = static_cast<std::uint32_t>(received);
  return {static_cast<char>(low >> 24), static_cast<char>(low >> 16), static_cast<char>(low >> 8),
          static_cast<char>(low)};
}

std::uint32_t DecodeDccAck(const char* bytes) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < kDccAckSize; ++i)
    value = (value << 8) | static_cast<unsigned char>(bytes[i]);
  return value;
}

std::uint64_t ExtendDccAck(std::uint32_t ack, std::uint64_t sent) {
  const std::uint64_t candidate = (sent & ~std::uint64_t{0xFFFFFFFF}) | ack;
  if (candidate <= sent) return candidate;
  return candidate >= (std::uint64_t{1} << 32) ? candidate - (std::uint64_t{1} << 32) : 0;
}

}  // namespace zelko
