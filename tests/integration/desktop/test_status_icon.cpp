// The status icon as a panel sees it: a StatusNotifierItem registered with the
// desktop's watcher on the session bus, its tooltip, its activation and its
// menu's entries. Runs in its own session bus and X server (see CMakeLists).

#include "common/qt_status_icon.h"

#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QMutex>
#include <QMutexLocker>
#include <QTest>
#include <QThread>

using zd::host::QtStatusIcon;

namespace {

// The panel's side: org.kde.StatusNotifierWatcher with a host registered.
// It answers from a thread of its own, because the application asks it with
// blocking calls.
class FakeWatcher : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
  Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
  Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
  Q_PROPERTY(int ProtocolVersion READ protocolVersion)

 public:
  bool hostRegistered() const { return true; }
  int protocolVersion() const { return 0; }
  QStringList items() const {
    QMutexLocker lock(&m_mutex);
    return m_items;
  }

 public Q_SLOTS:
  void RegisterStatusNotifierItem(const QString& service, const QDBusMessage& message) {
    QMutexLocker lock(&m_mutex);
    // An item may give its object path alone: its bus name is the sender's.
    m_items << (service.startsWith(QLatin1Char('/')) ? message.service() : service);
  }
  void RegisterStatusNotifierHost(const QString&) {}

 Q_SIGNALS:
  void StatusNotifierItemRegistered(const QString& service);
  void StatusNotifierItemUnregistered(const QString& service);
  void StatusNotifierHostRegistered();

 private:
  mutable QMutex m_mutex;
  QStringList m_items;
};

// A call answered while the event loop keeps turning (the item answers on it).
QDBusMessage call(const QString& service, const QString& path, const QString& interface, const QString& method,
                  const QVariantList& arguments = {}) {
  auto message = QDBusMessage::createMethodCall(service, path, interface, method);
  message.setArguments(arguments);
  QDBusPendingCall pending = QDBusConnection::sessionBus().asyncCall(message);
  if (!QTest::qWaitFor([&pending]() { return pending.isFinished(); }, 5000)) return {};
  return pending.reply();
}

QVariant itemProperty(const QString& service, const QString& name) {
  const QDBusMessage reply =
      call(service, QStringLiteral("/StatusNotifierItem"), QStringLiteral("org.freedesktop.DBus.Properties"),
           QStringLiteral("Get"), {QStringLiteral("org.kde.StatusNotifierItem"), name});
  if (reply.type() != QDBusMessage::ReplyMessage) return {};
  return reply.arguments().value(0).value<QDBusVariant>().variant();
}

// The tooltip's title and text: (icon name, icon pixmaps, title, text).
QString toolTipText(const QVariant& value) {
  const auto arg = value.value<QDBusArgument>();
  QString iconName, title, text;
  arg.beginStructure();
  arg >> iconName;
  arg.beginArray();
  while (!arg.atEnd()) {
    int width = 0, height = 0;
    QByteArray bytes;
    arg.beginStructure();
    arg >> width >> height >> bytes;
    arg.endStructure();
  }
  arg.endArray();
  arg >> title >> text;
  arg.endStructure();
  return title + QLatin1Char('|') + text;
}

// The menu's entries by label, with their ids: (id, properties, children).
void collectEntries(const QDBusArgument& arg, QMap<QString, int>& entries) {
  int id = 0;
  QVariantMap properties;
  arg.beginStructure();
  arg >> id >> properties;
  arg.beginArray();
  while (!arg.atEnd()) {
    QDBusVariant child;
    arg >> child;
    collectEntries(child.variant().value<QDBusArgument>(), entries);
  }
  arg.endArray();
  arg.endStructure();
  const QString label = properties.value(QStringLiteral("label")).toString();
  if (!label.isEmpty()) entries.insert(label, id);
}

}  // namespace

const QString kPanel = QStringLiteral("panel");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");

class TestStatusIcon : public QObject {
  Q_OBJECT
  QThread watcherThread;
  FakeWatcher* watcher = nullptr;

 private Q_SLOTS:
  void initTestCase() {
    // The watcher is on the bus before anything asks whether there is a panel.
    // It is registered and unregistered from its own thread, so that the bus's
    // helpers for it live there and nothing refers to it once it is gone.
    watcher = new FakeWatcher;
    watcher->moveToThread(&watcherThread);
    watcherThread.start();
    bool connected = false;
    bool registered = false;
    QMetaObject::invokeMethod(
        watcher,
        [this, &connected, &registered]() {
          QDBusConnection panel = QDBusConnection::connectToBus(QDBusConnection::SessionBus, kPanel);
          connected = panel.isConnected();
          registered = connected &&
                       panel.registerObject(kWatcherPath, watcher, QDBusConnection::ExportAllContents) &&
                       panel.registerService(kWatcherService);
        },
        Qt::BlockingQueuedConnection);
    QVERIFY2(connected, "no session bus: run under dbus-run-session");
    QVERIFY(registered);
  }
  void cleanupTestCase() {
    QMetaObject::invokeMethod(
        watcher,
        [this]() {
          QDBusConnection panel(kPanel);
          panel.unregisterService(kWatcherService);
          panel.unregisterObject(kWatcherPath);
          watcher->deleteLater();
        },
        Qt::BlockingQueuedConnection);
    QDBusConnection::disconnectFromBus(kPanel);
    watcherThread.quit();
    watcherThread.wait();
    watcher = nullptr;
  }

  void panelShowsTheIcon() {
    QtStatusIcon icon;
    if (QGuiApplication::platformName() != QLatin1String("xcb")) QSKIP("needs an X server (run under xvfb-run)");
    QVERIFY(icon.isAvailable());
    int shows = 0;
    int quits = 0;
    icon.setHandlers({[&shows]() { ++shows; }, [&quits]() { ++quits; }});
    icon.setMenuTexts(QStringLiteral("Anzeigen"), QStringLiteral("Beenden"));
    icon.setToolTip(QStringLiteral("Zembra Downloader"), QStringLiteral("Downloaded: 40%"));
    icon.setVisible(true);
    QVERIFY(icon.isVisible());

    QTRY_COMPARE(watcher->items().size(), 1);
    const QString item = watcher->items().first();
    QVERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(item));
    QVERIFY2(toolTipText(itemProperty(item, QStringLiteral("ToolTip"))).contains(QStringLiteral("Downloaded: 40%")),
             qPrintable(toolTipText(itemProperty(item, QStringLiteral("ToolTip")))));

    // A click on the icon shows the window.
    call(item, QStringLiteral("/StatusNotifierItem"), QStringLiteral("org.kde.StatusNotifierItem"),
         QStringLiteral("Activate"), {0, 0});
    QTRY_COMPARE(shows, 1);

    // The menu in the interface's language; its Quit quits.
    const QString menuPath = itemProperty(item, QStringLiteral("Menu")).value<QDBusObjectPath>().path();
    QVERIFY(!menuPath.isEmpty());
    const QDBusMessage layout = call(item, menuPath, QStringLiteral("com.canonical.dbusmenu"),
                                     QStringLiteral("GetLayout"), {0, -1, QStringList()});
    QCOMPARE(layout.type(), QDBusMessage::ReplyMessage);
    QMap<QString, int> entries;
    collectEntries(layout.arguments().value(1).value<QDBusArgument>(), entries);
    QVERIFY2(entries.contains(QStringLiteral("Anzeigen")) && entries.contains(QStringLiteral("Beenden")),
             qPrintable(QStringList(entries.keys()).join(QLatin1Char(','))));
    call(item, menuPath, QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("Event"),
         {entries.value(QStringLiteral("Beenden")), QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)),
          0u});
    QTRY_COMPARE(quits, 1);
    QCOMPARE(shows, 1);

    // Hidden: the item leaves the bus.
    icon.setVisible(false);
    QTRY_VERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(item));
  }
};

int main(int argc, char** argv) {
  // The status icon's menu needs the widgets application, as in the program.
  QApplication app(argc, argv);
  TestStatusIcon test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_status_icon.moc"
