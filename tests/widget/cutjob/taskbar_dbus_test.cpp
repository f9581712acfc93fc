// The taskbar progress on a private session bus: the launcher-entry signal
// that desktops read, as a listener on the bus receives it.

#include <gtest/gtest.h>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include "platform/taskbarprogress.h"

namespace {

class Listener : public QObject {
    Q_OBJECT
  public:
    QList<QDBusMessage> received;
  public slots:
    void OnUpdate(const QDBusMessage& message) { received << message; }
};

// Starts a private dbus-daemon, points the program's session bus at it, subscribes a listener to
// the launcher-entry Update signal, then drives TaskbarProgress and checks the two messages that
// arrive, in order.
TEST(TaskbarOnTheSessionBus, SendsLauncherEntryUpdates) {
    const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
    if (daemon.isEmpty()) {
        // A machine without dbus-daemon skips the test instead of failing it.
        GTEST_SKIP() << "no dbus-daemon on this machine";
    }
    QProcess bus;
    // --print-address makes the daemon write its address as its first line of output, and --nofork
    // keeps it as this child process, so terminate() at the end stops it.
    bus.start(daemon, {"--session", "--nofork", "--print-address"});
    ASSERT_TRUE(bus.waitForStarted());
    ASSERT_TRUE(bus.waitForReadyRead(10000));
    const QString address = QString::fromUtf8(bus.readLine()).trimmed();
    ASSERT_FALSE(address.isEmpty());
    // The program's own connection reads the address when it is first used.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());

    // A connection under its own name, separate from the program's default session connection; it
    // is released by that same name when the test ends.
    QDBusConnection listen = QDBusConnection::connectToBus(address, "listener");
    ASSERT_TRUE(listen.isConnected());
    Listener listener;
    // The empty service and path match a signal from any sender and any object; only the interface
    // and member filter what reaches OnUpdate.
    ASSERT_TRUE(listen.connect(QString(), QString(), "com.canonical.Unity.LauncherEntry", "Update",
                               &listener, SLOT(OnUpdate(QDBusMessage))));

    // SetValue(42) should give one message showing 0.42, and SetState(0) a second that hides the
    // progress, so exactly two are awaited.
    platform::TaskbarProgress progress("fendrel");
    progress.SetValue(42);
    progress.SetState(0);
    // qWaitFor spins the event loop, which delivers the signals to the slot, for up to 10 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return listener.received.size() == 2; }, 10000));
    ASSERT_EQ(listener.received.size(), 2);
    const QList<QVariant> first = listener.received[0].arguments();
    ASSERT_EQ(first.size(), 2);
    EXPECT_EQ(first[0].toString(), "application://fendrel.desktop");
    // The dictionary arrives as a QDBusArgument, so it must be cast before its keys can be read.
    const QVariantMap shown = qdbus_cast<QVariantMap>(first[1]);
    EXPECT_DOUBLE_EQ(shown.value("progress").toDouble(), 0.42);
    EXPECT_TRUE(shown.value("progress-visible").toBool());
    const QVariantMap hidden = qdbus_cast<QVariantMap>(listener.received[1].arguments()[1]);
    EXPECT_FALSE(hidden.value("progress-visible").toBool());

    // The listener's connection is dropped before the daemon it talks to is stopped.
    QDBusConnection::disconnectFromBus("listener");
    bus.terminate();
    bus.waitForFinished();
}

}  // namespace

#include "taskbar_dbus_test.moc"
