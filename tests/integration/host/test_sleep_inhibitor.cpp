// Idle sleep held off through logind, or the desktop portal where logind
// cannot be reached, against stand-ins of both on a private bus of the test's
// own: no session or system of the machine takes part.

#include "linux/linux_sleep_inhibitor.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <cerrno>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

using zd::host::LinuxSleepInhibitor;

namespace {

// logind's manager: each granted Inhibit hands out the write end of a pipe;
// the test sees the inhibition end when the read end reaches its end.
class FakeLogin : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

 public:
  ~FakeLogin() override {
    for (int fd : readEnds) ::close(fd);
  }
  // True while someone still holds the lock handed out at `index`.
  bool held(int index) const {
    char byte;
    return ::read(readEnds.value(index), &byte, 1) < 0 && errno == EAGAIN;
  }

  QStringList calls;
  QList<int> readEnds;

 public Q_SLOTS:
  QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why, const QString& mode) {
    calls << QStringList{what, who, why, mode}.join(QLatin1Char('|'));
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return {};
    ::fcntl(ends[0], F_SETFL, O_NONBLOCK);
    readEnds << ends[0];
    QDBusUnixFileDescriptor lock(ends[1]);  // a copy travels in the reply
    ::close(ends[1]);
    return lock;
  }
};

// The portal's Inhibit and the request objects it hands out.
class FakePortalRequest : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")
 public:
  int closes = 0;
 public Q_SLOTS:
  void Close() { ++closes; }
};

class FakePortal : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Inhibit")

 public:
  QDBusConnection* bus = nullptr;
  QList<uint> flags;
  QStringList reasons;
  FakePortalRequest request;

 public Q_SLOTS:
  QDBusObjectPath Inhibit(const QString&, uint what, const QVariantMap& options) {
    flags << what;
    reasons << options.value(QStringLiteral("reason")).toString();
    const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/1/t%1").arg(flags.size());
    bus->registerObject(path, &request, QDBusConnection::ExportAllSlots);
    return QDBusObjectPath(path);
  }
};

}  // namespace

class TestSleepInhibitor : public QObject {
  Q_OBJECT
  QProcess m_daemon;
  QString m_address;
  int m_case = 0;

  QDBusConnection connect(const QString& role) {
    return QDBusConnection::connectToBus(m_address, QStringLiteral("%1 %2").arg(role).arg(m_case));
  }
  // The inhibitor as the program makes it, on the test's system and session buses.
  std::unique_ptr<LinuxSleepInhibitor> makeInhibitor() {
    return std::make_unique<LinuxSleepInhibitor>(QStringLiteral("Zembra Downloader"), connect(QStringLiteral("system")),
                                                 connect(QStringLiteral("session")));
  }
  // The fake logind on its own connection.
  static bool serveLogin(QDBusConnection& bus, FakeLogin& login) {
    return bus.registerObject(QStringLiteral("/org/freedesktop/login1"), &login, QDBusConnection::ExportAllSlots) &&
           bus.registerService(QStringLiteral("org.freedesktop.login1"));
  }
  void disconnectAll() {
    for (const char* role : {"login", "portal", "system", "session"})
      QDBusConnection::disconnectFromBus(QStringLiteral("%1 %2").arg(QLatin1String(role)).arg(m_case));
  }

 private Q_SLOTS:
  void initTestCase() {
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    QVERIFY2(m_daemon.waitForStarted(), "dbus-daemon (package dbus-daemon) is needed");
    QVERIFY(m_daemon.waitForReadyRead(10000));
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    QVERIFY(!m_address.isEmpty());
  }
  void cleanupTestCase() {
    m_daemon.terminate();
    m_daemon.waitForFinished();
  }
  void init() { ++m_case; }
  void cleanup() { disconnectAll(); }

  // Taken with logind's own arguments, held while downloads run, and ended
  // by closing the descriptor.
  void takenAndReleasedThroughLogind() {
    QDBusConnection loginBus = connect(QStringLiteral("login"));
    FakeLogin login;
    QVERIFY(serveLogin(loginBus, login));

    const auto inhibitor = makeInhibitor();
    QSignalSpy changed(inhibitor.get(), &LinuxSleepInhibitor::inhibitingChanged);
    inhibitor->inhibit(QStringLiteral("Downloading music"));
    inhibitor->inhibit(QStringLiteral("Downloading music"));  // already asked: once
    QVERIFY(changed.wait(5000));
    QVERIFY(inhibitor->isInhibiting());
    QCOMPARE(login.calls, QStringList{"sleep:idle|Zembra Downloader|Downloading music|block"});
    QVERIFY(login.held(0));

    inhibitor->release();
    QVERIFY(!inhibitor->isInhibiting());
    QTRY_VERIFY(!login.held(0));
    QCOMPARE(changed.size(), 2);

    // And again for the next downloads.
    inhibitor->inhibit(QStringLiteral("Downloading music"));
    QTRY_VERIFY(inhibitor->isInhibiting());
    QCOMPARE(login.calls.size(), 2);
    QVERIFY(login.held(1));
    loginBus.unregisterService(QStringLiteral("org.freedesktop.login1"));
  }

  // Let go before logind answered: the lock that arrives later is closed at
  // once, and nothing is held.
  void releasedBeforeTheAnswer() {
    QDBusConnection loginBus = connect(QStringLiteral("login"));
    FakeLogin login;
    QVERIFY(serveLogin(loginBus, login));

    const auto inhibitor = makeInhibitor();
    inhibitor->inhibit(QStringLiteral("Downloading music"));
    inhibitor->release();
    QTRY_COMPARE(login.calls.size(), 1);
    QTRY_VERIFY(!login.held(0));
    QTest::qWait(100);
    QVERIFY(!inhibitor->isInhibiting());
    loginBus.unregisterService(QStringLiteral("org.freedesktop.login1"));
  }

  // Without logind (a sandbox), the desktop portal is asked for suspend and
  // idle; releasing closes its request.
  void portalWhereLogindIsMissing() {
    QDBusConnection portalBus = connect(QStringLiteral("portal"));
    FakePortal portal;
    portal.bus = &portalBus;
    QVERIFY(portalBus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                                     QDBusConnection::ExportAllSlots));
    QVERIFY(portalBus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));

    const auto inhibitor = makeInhibitor();
    inhibitor->inhibit(QStringLiteral("Downloading music"));
    QTRY_VERIFY(inhibitor->isInhibiting());
    QCOMPARE(portal.flags, QList<uint>{12});
    QCOMPARE(portal.reasons, QStringList{"Downloading music"});
    inhibitor->release();
    QVERIFY(!inhibitor->isInhibiting());
    QTRY_COMPARE(portal.request.closes, 1);
    portalBus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
  }

  // Neither can be reached: downloads go on, the computer may sleep.
  void neitherAvailable() {
    const auto inhibitor = makeInhibitor();
    inhibitor->inhibit(QStringLiteral("Downloading music"));
    QTest::qWait(300);
    QVERIFY(!inhibitor->isInhibiting());
    inhibitor->release();
  }
};

QTEST_GUILESS_MAIN(TestSleepInhibitor)
#include "test_sleep_inhibitor.moc"
