#pragma once

#include "platform/sleep_inhibitor.h"

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QString>

namespace zd::host {

// Idle sleep held off through logind: Manager.Inhibit("sleep:idle", who,
// why, "block") hands out a file descriptor, and the inhibition lasts while
// it is open. Where logind cannot be reached (a sandbox), the desktop
// portal's Inhibit is asked instead, and its request closed to release it.
// Every call is asynchronous: the window never waits for the bus.
class LinuxSleepInhibitor : public QObject, public platform::SleepInhibitor {
  Q_OBJECT
 public:
  // `system` holds logind, `session` the portal (the real buses by default).
  explicit LinuxSleepInhibitor(QString who, QDBusConnection system = QDBusConnection::systemBus(),
                               QDBusConnection session = QDBusConnection::sessionBus());
  ~LinuxSleepInhibitor() override;

  void inhibit(const QString& why) override;
  void release() override;
  bool isInhibiting() const override { return m_lock.isValid() || !m_portalRequest.isEmpty(); }

 Q_SIGNALS:
  // The system granted or refused the request (or it was released).
  void inhibitingChanged();

 private:
  void askPortal(const QString& why, quint64 request);
  void closePortalRequest(const QString& handle);

  QString m_who;
  QDBusConnection m_system;
  QDBusConnection m_session;
  bool m_wanted = false;
  quint64 m_request = 0;  // answers to an earlier request are stale
  QDBusUnixFileDescriptor m_lock;
  QString m_portalRequest;  // object path of the portal's inhibition
};

}  // namespace zd::host
