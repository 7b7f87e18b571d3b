#include "ui/text_codec.h"

namespace zelko {

QString DecodeWindows1252(std::string_view bytes) {
  QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  QChar* out = text.data();
  for (char b : bytes) {
    const unsigned char c = static_cast<unsigned char>(b);
    *out++ = QChar(Windows1252Character(c));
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
