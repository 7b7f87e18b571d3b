#include "ui/frame/desktop_notice.h"

#include <QApplication>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

namespace zelko {

namespace {

constexpr qsizetype kMaxBody = 200;
constexpr qsizetype kMaxSummary = 80;

QString Shortened(const QString& text, qsizetype max) {
  if (text.size() <= max) return text;
  qsizetype cut = max - 1;
  if (text[cut - 1].isHighSurrogate()) --cut;
  return text.left(cut) + QChar(0x2026);
}

}  // namespace

NoticeText MakeNoticeText(const QString& window, const QString& sender, const QString& text) {
  const QString words = sender.isEmpty() ? text : QStringLiteral("<%1> %2").arg(sender, text);
  return {Shortened(window, kMaxSummary), Shortened(words, kMaxBody).toHtmlEscaped()};
}

void AskForAttention(QWidget& frame) { QApplication::alert(&frame); }

bool ShowNotification(const NoticeText& notice, QDBusConnection bus) {
  if (!bus.isConnected()) return false;
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.Notifications"),
      QStringLiteral("/org/freedesktop/Notifications"),
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
  call << QStringLiteral("Zelko") << 0u << QStringLiteral("zelko") << notice.summary << notice.body
       << QStringList() << QVariantMap() << -1;
  // No answer is awaited: a missing service only sends back an error.
  return bus.send(call);
}

}  // namespace zelko
