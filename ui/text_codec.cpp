#include "ui/text_codec.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace zelko {

namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

bool AllAscii(std::string_view bytes) {
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t block;
    std::memcpy(&block, bytes.data() + i, 8);
    if (block & 0x8080808080808080ull) return false;
  }
  for (; i < bytes.size(); ++i) {
    if (static_cast<unsigned char>(bytes[i]) & 0x80) return false;
  }
  return true;
}

// The length of the UTF-8 sequence starting at bytes[i], or 0 when none is
// valid there (overlong forms, surrogates and values past U+10FFFF are not).
std::size_t SequenceLength(std::string_view bytes, std::size_t i) {
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  const unsigned char c = at(i);
  if (c < 0x80) return 1;
  std::size_t length;
  unsigned char low = 0x80, high = 0xBF;  // range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (i + length > bytes.size()) return 0;
  if (at(i + 1) < low || at(i + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (!IsContinuation(at(i + k))) return 0;
  }
  return length;
}

// 0x80 to 0x9F of Windows-1252; the rest of the upper half is Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
  if (AllAscii(bytes)) return true;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t n = SequenceLength(bytes, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string_view CutAtCharacter(std::string_view bytes, std::size_t maxBytes) {
  if (bytes.size() <= maxBytes) return bytes;
  std::size_t end = maxBytes;
  if (IsValidUtf8(bytes)) {
    while (end > 0 && IsContinuation(static_cast<unsigned char>(bytes[end]))) --end;
  }
  return bytes.substr(0, end);
}

QString DecodeWindows1252(std::string_view bytes) {
  QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  QChar* out = text.data();
  for (char b : bytes) {
    const unsigned char c = static_cast<unsigned char>(b);
    *out++ = (c >= 0x80 && c <= 0x9F) ? QChar(kHighControls[c - 0x80]) : QChar(c);
  }
  return text;
}

QString DecodeForDisplay(std::string_view bytes) {
  const auto size = static_cast<qsizetype>(bytes.size());
  if (AllAscii(bytes)) return QString::fromLatin1(bytes.data(), size);
  if (IsValidUtf8(bytes)) return QString::fromUtf8(bytes.data(), size);
  return DecodeWindows1252(bytes);
}

std::string EncodeTyped(const QString& text) {
  std::string bytes = text.toStdString();
  // A one-line field still takes pasted line breaks; the line goes out as
  // one line, so it is shown and echoed as the one line that is sent.
  for (char& c : bytes) {
    if (c == '\r' || c == '\n' || c == '\0') c = ' ';
  }
  return bytes;
}

int CountCharacters(const QString& text) {
  int count = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (!text[i].isLowSurrogate() || i == 0 || !text[i - 1].isHighSurrogate()) ++count;
  }
  return count;
}

QString LeftCharacters(const QString& text, int maxCharacters) {
  int count = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const bool trailing = text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate();
    if (trailing) continue;
    if (count == maxCharacters) return text.left(i);
    ++count;
  }
  return text;
}

}  // namespace zelko
