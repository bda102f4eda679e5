/*
 * Gives desktop tests both sides of the desktop. PrivateBus runs a dbus-daemon and hands out
 * connections to it; the notification server and the launcher listener append what reaches them
 * over that bus to public lists and then send a signal. The window and the status icon stay in the
 * process: they implement the platform interfaces with public fields, which tests set beforehand
 * and read afterwards. The bus must be started before anything connects.
 */
#pragma once

// The desktop as the application sees it on a private session bus: a
// notification server and a listener for the taskbar entry's signal, and
// stand-ins for the window and the status area.

#include "platform/status_icon.h"
#include "platform/window_manager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QVariantMap>

namespace zd::test {

// A private session bus, ended with the object.
class PrivateBus {
 public:
  bool start() {
    // Without forking, the daemon stays a child that the destructor can end. It prints its address
    // on standard output, and that line also shows that it is ready.
    daemon.start(QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!daemon.waitForStarted() || !daemon.waitForReadyRead(10000)) return false;
    address = QString::fromUtf8(daemon.readLine()).trimmed();
    return !address.isEmpty();
  }
  ~PrivateBus() {
    daemon.terminate();
    // Waits for the exit, since a QProcess destroyed while running kills its child with a warning.
    daemon.waitForFinished();
  }
  // Connection names are shared by the whole process, and a name in use returns the existing
  // connection, so each party needs its own.
  QDBusConnection connect(const QString& name) const { return QDBusConnection::connectToBus(address, name); }

  QProcess daemon;
  QString address;
};

// org.freedesktop.Notifications, recording what it is asked to show.
class FakeNotificationServer : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  struct Shown {
    uint id;
    uint replaces;
    QString appName, icon, summary, body;
    QStringList actions;
    QVariantMap hints;
  };
  QList<Shown> shown;
  QStringList capabilities{QStringLiteral("body"), QStringLiteral("actions")};

  // The user clicks the notification.
  void click(uint id) { Q_EMIT ActionInvoked(id, QStringLiteral("default")); }

 public Q_SLOTS:
  // Exported over D-Bus by name and parameter types, so changing either breaks the callers.
  QStringList GetCapabilities() { return capabilities; }
  uint Notify(const QString& appName, uint replaces, const QString& icon, const QString& summary, const QString& body,
              const QStringList& actions, const QVariantMap& hints, int) {
    // A replacement keeps its id: calls replacing 0, 1 and 0 return 1, 1 and 2. Each still adds an
    // entry to the list.
    const uint id = replaces != 0 ? replaces : ++m_lastId;
    shown.append({id, replaces, appName, icon, summary, body, actions, hints});
    Q_EMIT notified();
    return id;
  }

 Q_SIGNALS:
  void ActionInvoked(uint id, const QString& action);
  void NotificationClosed(uint id, uint reason);
  void notified();

 private:
  uint m_lastId = 0;
};

// Hears the taskbar entry's "Update" signals.
class LauncherListener : public QObject {
  Q_OBJECT
 public:
  struct Update {
    QString appUri;
    QVariantMap properties;
  };
  QList<Update> updates;

  bool listen(QDBusConnection bus) {
    // The empty service and path match any sender and any object.
    return bus.connect(QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
                       QStringLiteral("Update"), this, SLOT(onUpdate(QString, QVariantMap)));
  }

 Q_SIGNALS:
  void updated();

 private Q_SLOTS:
  void onUpdate(const QString& appUri, const QVariantMap& properties) {
    updates.append({appUri, properties});
    Q_EMIT updated();
  }
};

// The window: visible and active as the test says; hides and shows on request.
class FakeWindow : public platform::WindowManager {
 public:
  QCoro::Task<> ensureInitialized() override { co_return; }
  QCoro::Task<> waitUntilReadyToShow(platform::WindowOptions) override { co_return; }
  void show() override { setShown(true); }
  void focus() override { ++focuses; }
  void restore() override {}
  void minimize() override {}
  void maximize() override {}
  void unmaximize() override {}
  bool isMaximized() const override { return false; }
  bool isFullScreen() const override { return false; }
  void setFullScreen(bool) override {}
  void center() override {}
  void setMinimumSize(QSize) override {}
  QSize minimumSize() const override { return {}; }
  // Only asks the handler; the window stays visible unless that hides it.
  void close() override {
    if (closeHandler) closeHandler();
  }
  void startDragging() override {}
  bool isVisible() const override { return visible; }
  void hide() override { setShown(false); }
  // A hidden window is not active, whatever the field says.
  bool isActive() const override { return visible && active; }
  void setCloseHandler(std::function<void()> handler) override { closeHandler = std::move(handler); }
  void setVisibilityListener(std::function<void(bool)> listener) override { visibility = std::move(listener); }

  // Tells the listener only of real changes, after the field is set. A test that writes the field
  // directly bypasses the listener.
  void setShown(bool on) {
    if (visible == on) return;
    visible = on;
    if (visibility) visibility(on);
  }

  bool visible = true;
  bool active = true;
  int focuses = 0;
  std::function<void()> closeHandler;
  std::function<void(bool)> visibility;
};

// A status area that is there or not.
class FakeStatusIcon : public platform::StatusIcon {
 public:
  bool isAvailable() const override { return available; }
  void setHandlers(Handlers h) override { handlers = std::move(h); }
  void setMenuTexts(const QString& show, const QString& quit) override { menu = {show, quit}; }
  void setToolTip(const QString& title, const QString& text) override { toolTip = title + QLatin1Char('|') + text; }
  // Without a status area, a request to show leaves the icon hidden.
  void setVisible(bool on) override { visible = on && available; }
  bool isVisible() const override { return visible; }

  bool available = true;
  bool visible = false;
  Handlers handlers;
  QStringList menu;
  QString toolTip;
};

}  // namespace zd::test
