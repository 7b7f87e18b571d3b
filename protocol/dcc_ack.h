// The acknowledgements of a DCC Send: after the data it has, the receiver
// sends the count of bytes received so far as 4 bytes in network order. Files
// beyond 4 GiB overflow that field, so peers send its low 32 bits.
#pragma once

#include <array>
#include <cstdint>

namespace zelko {

inline constexpr std::size_t kDccAckSize = 4;

std::array<char, kDccAckSize> EncodeDccAck(std::uint64_t received);
std::uint32_t DecodeDccAck(const char* bytes);
// The full position an acknowledgement stands for: the largest count not
// above `sent` whose low 32 bits are `ack`. Nothing sent yet: 0.
std::uint64_t ExtendDccAck(std::uint32_t ack, std::uint64_t sent);

}  // namespace zelko
