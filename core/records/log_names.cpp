/*
 * Turns a network and a window name into a log path by making each a single bounded file name.
 * LogFilePath folds the window name before escaping it, so spellings that fold alike reach the
 * same file. The network name is escaped but not folded.
 */
#include "core/records/log_names.h"

#include <cstdint>

#include "protocol/text.h"

namespace zelko {

namespace {

bool NeedsEscape(unsigned char c, bool first) {
  return c < 32 || c == 127 || c == '/' || c == '\\' || c == '%' || (first && c == '.');
}

void AppendEscape(std::string& out, unsigned char c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += '%';
  out += kHex[c >> 4];
  out += kHex[c & 15];
}

// Always eight digits, filled from the right with leading zeros kept; the room reserved in
// SafeFileName counts on that width.
std::string Hash8(std::string_view text) {  // FNV-1a, 32 bits
  std::uint32_t h = 2166136261u;
  for (char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out(8, '0');
  for (int i = 7; i >= 0; --i, h >>= 4) out[static_cast<std::size_t>(i)] = kHex[h & 15];
  return out;
}

}  // namespace

std::string SafeFileName(std::string_view name) {
  if (name.empty()) return "%00";
  std::string out;
  out.reserve(name.size());
  // Escapes are whole units: a cut never splits one, nor a UTF-8 character.
  std::size_t wholeUpTo = 0;
  // 120 - 9 = 111 bytes of name, then "~" and eight digits, so a cut name never exceeds 120.
  const std::size_t limit = kMaxLogFileName - 9;  // room for "~" and the hash
  bool cut = false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (NeedsEscape(c, i == 0)) {
      AppendEscape(out, c);
    } else {
      out += static_cast<char>(c);
    }
    const bool continues = i + 1 < name.size() &&
                           (static_cast<unsigned char>(name[i + 1]) & 0xC0) == 0x80;
    // A position counts only where the next byte starts a new character: a two-byte character
    // ending at 112 leaves wholeUpTo at 110.
    if (out.size() <= limit && !continues) wholeUpTo = out.size();
    if (out.size() > kMaxLogFileName) {
      cut = true;
      break;
    }
  }
  if (!cut) return out;
  out.resize(wholeUpTo);
  // Hashes the uncut name, so long names that differ only past the cut still get different
  // endings, barring a hash collision.
  return out + "~" + Hash8(name);
}

std::string LogFilePath(std::string_view folder, std::string_view network,
                        std::string_view windowName, CaseMapping mapping) {
  const std::string name = windowName.empty() ? std::string(kServerLogName)
                                              : SafeFileName(FoldName(windowName, mapping));
  std::string path(folder);
  if (!path.empty() && path.back() != '/') path += '/';
  return path + SafeFileName(network) + "/" + name + ".log";
}

}  // namespace zelko
