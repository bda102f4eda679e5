#pragma once

#include "platform/desktop_notifications.h"

#include <QDBusConnection>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>

#include <functional>
#include <optional>

namespace zd::host {

// Desktop notifications through the notification server of the session bus
// (org.freedesktop.Notifications). Album titles are outside text: where the
// server takes markup in the body, it is escaped.
class LinuxNotifications : public QObject, public platform::DesktopNotifications {
  Q_OBJECT
 public:
  // appName: the name the server shows; desktopEntry: the desktop file's id
  // without ".desktop", which also names the icon.
  LinuxNotifications(QString appName, QString desktopEntry, QDBusConnection bus = QDBusConnection::sessionBus(),
                     QObject* parent = nullptr);
  ~LinuxNotifications() override;

  void notify(platform::Notification notification) override;

 private Q_SLOTS:
  void onActionInvoked(uint id, const QString& action);
  void onClosed(uint id, uint reason);

 private:
  void send(const platform::Notification& notification);
  void forget(uint id);

  QString m_appName;
  QString m_desktopEntry;
  QDBusConnection m_bus;
  // Whether the server takes markup in the body; unknown until it answered.
  std::optional<bool> m_bodyMarkup;
  bool m_askingCapabilities = false;
  QList<platform::Notification> m_waiting;  // until the capabilities are known
  QHash<uint, std::function<void()>> m_actions;
  QHash<QString, uint> m_tagged;  // the notification shown for each tag
  // Tags whose notification is on its way: the next ones of the tag wait, in
  // order, for its id to replace it.
  QSet<QString> m_sending;
  QHash<QString, QList<platform::Notification>> m_next;
};

}  // namespace zd::host
