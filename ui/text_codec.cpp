#include "ui/text_codec.h"

#include <array>

namespace zelko {

namespace {

// 0x80 to 0x9F of Windows-1252; the rest of the upper half is Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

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
  if (IsAscii(bytes)) return QString::fromLatin1(bytes.data(), size);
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
