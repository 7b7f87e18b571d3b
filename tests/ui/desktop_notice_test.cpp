// Notifications on a session bus of the test's own (Debian's dbus-daemon on
// a socket in a temporary folder), with a notification service the test
// plays; and no bus at all.
#include "ui/frame/desktop_notice.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QStringList>
#include <QVariantMap>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace zelko {
namespace {

class NotificationService : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  struct Received {
    QString application, summary, body;
    int timeout = 0;
  };
  std::vector<Received> received;

 public slots:
  uint Notify(const QString& application, uint, const QString&, const QString& summary,
              const QString& body, const QStringList&, const QVariantMap&, int timeout) {
    received.push_back({application, summary, body, timeout});
    return static_cast<uint>(received.size());
  }
};

// A private session bus: dbus-daemon with a config the test writes, on a
// socket in the test's folder, stopped by its PID.
class PrivateBus {
 public:
  PrivateBus() {
    address_ = "unix:path=" + folder_.File("bus");
    std::ofstream(folder_.File("bus.conf"))
        << "<busconfig><type>session</type><listen>" << address_ << "</listen>"
        << "<auth>EXTERNAL</auth><policy context=\"default\">"
        << "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
        << "<allow own=\"*\"/></policy></busconfig>\n";
    daemon_ = std::make_unique<Child>(
        std::vector<std::string>{"dbus-daemon", "--nofork",
                                 "--config-file=" + folder_.File("bus.conf")},
        folder_.path, std::vector<std::string>{}, -1, -1);
  }
  // Whether the bus's socket is there (waiting for it a while).
  bool Ready() const {
    for (int k = 0; k < 500 && !std::filesystem::exists(folder_.File("bus")); ++k) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::filesystem::exists(folder_.File("bus"));
  }
  QDBusConnection Connect(const QString& name) const {
    return QDBusConnection::connectToBus(QString::fromStdString(address_), name);
  }

 private:
  TempDir folder_;
  std::string address_;
  std::unique_ptr<Child> daemon_;
};

TEST(DesktopNotice, NamesTheWindowAndSenderAndEscapesTheirText) {
  const NoticeText plain = MakeNoticeText("#chat", "bob", "hi me");
  EXPECT_EQ(plain.summary, QString("#chat"));
  EXPECT_EQ(plain.body, QString("&lt;bob&gt; hi me"));
  const NoticeText hostile =
      MakeNoticeText("#chat", "bob", "<a href=\"x\">click</a> & " + QString(500, 'x'));
  EXPECT_FALSE(hostile.body.contains('<'));
  EXPECT_LE(hostile.body.size(), 260);
  EXPECT_TRUE(
      hostile.body.startsWith("&lt;bob&gt; &lt;a href=&quot;x&quot;&gt;click&lt;/a&gt; &amp; xxx"));
}

TEST(DesktopNotice, ReachesTheServiceOnTheBus) {
  PrivateBus bus;
  ASSERT_TRUE(bus.Ready()) << "dbus-daemon did not start: run scripts/deps test";
  QDBusConnection service = bus.Connect("service");
  ASSERT_TRUE(service.isConnected());
  NotificationService notifications;
  ASSERT_TRUE(service.registerObject("/org/freedesktop/Notifications", &notifications,
                                     QDBusConnection::ExportAllSlots));
  ASSERT_TRUE(service.registerService("org.freedesktop.Notifications"));
  QDBusConnection client = bus.Connect("client");
  ASSERT_TRUE(ShowNotification(MakeNoticeText("#chat", "bob", "hi me"), client));
  QElapsedTimer waited;
  waited.start();
  while (notifications.received.empty() && waited.elapsed() < 5000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  ASSERT_EQ(notifications.received.size(), 1u);
  EXPECT_EQ(notifications.received[0].application, QString("Zelko"));
  EXPECT_EQ(notifications.received[0].summary, QString("#chat"));
  EXPECT_EQ(notifications.received[0].body, QString("&lt;bob&gt; hi me"));
  // Without the service the call goes and nothing waits for it.
  service.unregisterService("org.freedesktop.Notifications");
  EXPECT_TRUE(ShowNotification(MakeNoticeText("#chat", "bob", "again"), client));
  QDBusConnection::disconnectFromBus("client");
  QDBusConnection::disconnectFromBus("service");
}

TEST(DesktopNotice, WithoutABusNothingFails) {
  QDBusConnection none =
      QDBusConnection::connectToBus(QString("unix:path=/nonexistent/bus"), "none");
  EXPECT_FALSE(ShowNotification(MakeNoticeText("#chat", "bob", "hi"), none));
  QDBusConnection::disconnectFromBus("none");
}

}  // namespace
}  // namespace zelko

#include "desktop_notice_test.moc"
