/*
 * Checks how the desktop's colour preference is read from a settings portal over D-Bus and how the
 * theme follows it. A fake portal is published on a private bus through one connection while
 * LinuxSystemColors asks through another, so both ends live in this process and need the event
 * loop to talk. A table covers the first read for several kinds of portal, and a second test
 * changes the preference under a running ThemeManager. The portal is registered before the colours
 * object is made, so that the first read can find it.
 */
#include "core/theme/theme_manager.h"
#include "fake_plugins.h"
#include "linux/linux_system_colors.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

using namespace zd;
using namespace zd::test;
using zd::host::LinuxSystemColors;

namespace {

// The settings part of a desktop portal, answering for the appearance only.
// Portals before version 2 of the interface have no ReadOne.
class FakePortal : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

 public:
  explicit FakePortal(bool hasReadOne) : m_hasReadOne(hasReadOne) {}

  // Stores the value before announcing it, so that a read made in answer to the signal gives the
  // same scheme.
  void change(uint scheme) {
    m_scheme = scheme;
    Q_EMIT SettingChanged(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
                          QDBusVariant(scheme));
  }
  uint m_scheme = 0;
  // Counts calls of both read methods, refused ones included, which is how the test sees a
  // fallback from one to the other.
  int reads = 0;

 public Q_SLOTS:
  QDBusVariant ReadOne(const QString& group, const QString& key, const QDBusMessage& message) {
    ++reads;
    if (!m_hasReadOne) {
      // Without the delayed reply Qt would send the return value as the answer as well; with it,
      // the error sent below is the only reply the caller gets.
      message.setDelayedReply(true);
      m_bus->send(message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such method")));
      return {};
    }
    return lookup(group, key, message) ? QDBusVariant(m_scheme) : QDBusVariant();
  }
  QDBusVariant Read(const QString& group, const QString& key, const QDBusMessage& message) {
    ++reads;
    if (!lookup(group, key, message)) return {};
    // Read wraps the value in a second variant, while ReadOne returns it in one. A client has to
    // unwrap the two answers differently.
    return QDBusVariant(QVariant::fromValue(QDBusVariant(m_scheme)));
  }

 Q_SIGNALS:
  void SettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

 public:
  // Not owned. The test sets it before registering the object, because the error replies are sent
  // through it.
  QDBusConnection* m_bus = nullptr;

 private:
  bool lookup(const QString& group, const QString& key, const QDBusMessage& message) {
    if (group == QLatin1String("org.freedesktop.appearance") && key == QLatin1String("color-scheme")) return true;
    message.setDelayedReply(true);
    m_bus->send(message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                                         QStringLiteral("Requested setting not found")));
    return false;
  }
  bool m_hasReadOne;
};

}  // namespace

// Runs against a private session bus of its own, so that no desktop of the
// machine takes part.
class TestSystemColors : public QObject {
  Q_OBJECT
  QProcess daemon;
  QString address;

  // A connection name that is already in use gives back the existing connection, so each side of
  // each row needs a name of its own.
  QDBusConnection connect(const QString& name) { return QDBusConnection::connectToBus(address, name); }

 private Q_SLOTS:
  void initTestCase() {
    // --nofork keeps the daemon as the direct child, so that terminate() reaches it, and
    // --print-address=1 writes the bus address to standard output, where it is read below.
    daemon.start(QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    QVERIFY2(daemon.waitForStarted(), "dbus-daemon (package dbus-daemon) is needed");
    QVERIFY(daemon.waitForReadyRead(10000));
    address = QString::fromUtf8(daemon.readLine()).trimmed();
    QVERIFY(!address.isEmpty());
  }
  void cleanupTestCase() {
    daemon.terminate();
    daemon.waitForFinished();
  }

  // Scheme 1 means dark and 2 light; 0 states no preference and leaves the decision to the
  // palette, which is expected to be light here.
  void readsPortal_data() {
    QTest::addColumn<bool>("portal");
    QTest::addColumn<bool>("hasReadOne");
    QTest::addColumn<uint>("scheme");
    QTest::addColumn<bool>("dark");
    QTest::newRow("prefers dark") << true << true << 1u << true;
    QTest::newRow("prefers light") << true << true << 2u << false;
    QTest::newRow("no preference: palette") << true << true << 0u << false;
    QTest::newRow("old portal, Read only") << true << false << 1u << true;
    QTest::newRow("no portal: palette") << false << true << 0u << false;
  }
  void readsPortal() {
    QFETCH(bool, portal);
    QFETCH(bool, hasReadOne);
    QFETCH(uint, scheme);
    QFETCH(bool, dark);
    const QString suffix = QString::fromLatin1(QTest::currentDataTag());
    QDBusConnection portalBus = connect(QStringLiteral("portal ") + suffix);
    FakePortal fake(hasReadOne);
    fake.m_bus = &portalBus;
    fake.m_scheme = scheme;
    if (portal) {
      QVERIFY(portalBus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &fake,
                                       QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
      QVERIFY(portalBus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    }

    LinuxSystemColors colors(connect(QStringLiteral("app ") + suffix));
    // The portal's answer arrives through the event loop, so a spy made right after the object and
    // before any waiting does not miss the signal. It is also expected when there is no portal.
    QSignalSpy read(&colors, &LinuxSystemColors::portalRead);
    QVERIFY(read.wait(5000));
    QCOMPARE(colors.isDarkMode(), dark);
    // A portal that answers 0 still gives a value; the value is missing only when no portal
    // answered.
    QCOMPARE(colors.colorScheme().has_value(), portal);
    // A portal without ReadOne is asked twice: the refused ReadOne, then Read.
    if (portal) QCOMPARE(fake.reads, hasReadOne ? 1 : 2);

    // The service name must be free again for the next row, and the object leaves the bus before
    // it is destroyed.
    portalBus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
    portalBus.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
    QDBusConnection::disconnectFromBus(portalBus.name());
    QDBusConnection::disconnectFromBus(QStringLiteral("app ") + suffix);
  }

  // With the mode system the theme flips as soon as the desktop's preference changes.
  void themeFollowsPortalLive() {
    QDBusConnection portalBus = connect(QStringLiteral("portal live"));
    FakePortal fake(true);
    fake.m_bus = &portalBus;
    fake.m_scheme = 2;
    QVERIFY(portalBus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &fake,
                                     QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
    QVERIFY(portalBus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));

    auto colors = std::make_shared<LinuxSystemColors>(connect(QStringLiteral("app live")));
    QSignalSpy read(colors.get(), &LinuxSystemColors::portalRead);
    QVERIFY(read.wait(5000));
    // The colours object is handed over as a plugin before the ThemeManager is made, so that the
    // manager starts with the portal's preference.
    PluginGuard<LinuxSystemColors> guard(colors);
    ThemeManager manager(nullptr);
    QVERIFY(!manager.isDark());

    fake.change(1);
    QTRY_VERIFY_WITH_TIMEOUT(manager.isDark(), 5000);
    QCOMPARE(QGuiApplication::palette().color(QPalette::Window), manager.color(AppColor::scaffoldBackground));
    fake.change(0);  // no preference: the desktop palette, light under the offscreen platform
    QTRY_VERIFY_WITH_TIMEOUT(!manager.isDark(), 5000);

    // Settings of other groups are ignored.
    QSignalSpy changed(&manager, &ThemeManagerBase::themeChanged);
    // The value 1 would turn the theme dark if only the key were compared and not the group. The
    // change to 0 that follows repeats the current scheme and must not cause a signal either.
    Q_EMIT fake.SettingChanged(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("color-scheme"),
                               QDBusVariant(1u));
    fake.change(0);
    // The absence of a signal cannot be waited for, so the bus gets a fixed time to deliver both
    // messages.
    QTest::qWait(200);
    QCOMPARE(changed.size(), 0);
  }
};

// The theme reads and sets the application palette, which needs a QGuiApplication and not just a
// core application.
QTEST_MAIN(TestSystemColors)
#include "test_system_colors.moc"
