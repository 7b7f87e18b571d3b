/*
 * Writes arbitrary bytes as printable ASCII on one line and reads them back. Backslash is itself
 * escaped, so in escaped text it always starts an escape, which UnescapeText relies on.
 */
#include "core/records/script_text.h"

namespace zelko {

namespace {

void AppendHex(std::string& out, unsigned char byte) {
  static constexpr char kDigits[] = "0123456789abcdef";
  out += "\\x";
  out += kDigits[byte >> 4];
  out += kDigits[byte & 15];
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string EscapeBytes(std::string_view text, std::string_view alsoHex) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '\\': out += "\\\\"; continue;
      case '\r': out += "\\r"; continue;
      case '\n': out += "\\n"; continue;
      case '\t': out += "\\t"; continue;
      default: break;
    }
    if (byte < 32 || byte > 126 || alsoHex.find(c) != std::string_view::npos) {
      AppendHex(out, byte);
    } else {
      out += c;
    }
  }
  return out;
}

// Must run after EscapeBytes, which would double the backslash added here. Only the last space
// changes: two trailing spaces become one space and \x20.
std::string FinalSpaceEscaped(std::string text) {
  if (!text.empty() && text.back() == ' ') {
    text.pop_back();
    text += "\\x20";
  }
  return text;
}

std::string EscapeText(std::string_view text) { return FinalSpaceEscaped(EscapeBytes(text, "")); }

std::string EscapeWindowName(std::string_view name) {
  // SessionRecorder writes a bare "*" for the server window, so a window really named "*" needs
  // another spelling.
  if (name == "*") return "\\x2a";
  return EscapeBytes(name, " ");
}

std::optional<std::string> UnescapeText(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    // Steps onto the character after the backslash; a lone backslash at the end is malformed.
    if (++i == text.size()) return std::nullopt;
    switch (text[i]) {
      case '\\': out += '\\'; break;
      case 'r': out += '\r'; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'x': {
        // Missing digits count as invalid, so a truncated \x2 is refused rather than read past the
        // end. For \x20 the byte is 2 * 16 + 0 = 32.
        const int high = i + 1 < text.size() ? HexValue(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
        break;
      }
      default: return std::nullopt;
    }
  }
  return out;
}

}  // namespace zelko
