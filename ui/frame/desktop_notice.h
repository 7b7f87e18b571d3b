// Asking the desktop for the user: the frame's entry in the task bar is
// marked (QApplication::alert) and, where a notification service is on the
// session bus (org.freedesktop.Notifications), a notification names the
// window and the sender. Without a bus or a service nothing happens and
// nothing waits.
#pragma once

#include <QDBusConnection>
#include <QString>

class QWidget;

namespace zelko {

// The notification as it is sent: the summary is the window's name, the
// body the sender and their words, cut to a readable length and escaped
// (services read the body as markup, and the text is another person's).
struct NoticeText {
  QString summary;
  QString body;
};
NoticeText MakeNoticeText(const QString& window, const QString& sender, const QString& text);

void AskForAttention(QWidget& frame);
// Sends the notification on `bus` without waiting for an answer; false
// when there is no bus.
bool ShowNotification(const NoticeText& notice,
                      QDBusConnection bus = QDBusConnection::sessionBus());

}  // namespace zelko
