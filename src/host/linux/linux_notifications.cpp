/*
 * Shows notifications over D-Bus without waiting for the server. The first ones are held in
 * m_waiting until the server has said whether it takes markup, then notify passes them straight to
 * send. Notifications that share a tag replace one another, which needs the id from the previous
 * answer, so send lets one per tag travel at a time and queues the rest in m_next. The ids also
 * lead clicks back to the stored callbacks, until the server reports the notification closed.
 */
#include "linux/linux_notifications.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace zd::host {

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kDefaultAction = QStringLiteral("default");
}  // namespace

LinuxNotifications::LinuxNotifications(QString appName, QString desktopEntry, QDBusConnection bus, QObject* parent)
    : QObject(parent), m_appName(std::move(appName)), m_desktopEntry(std::move(desktopEntry)), m_bus(std::move(bus)) {
  // The slots are found by their text signature, so the parameter types here must match both the
  // slot declarations and the arguments of the D-Bus signal.
  m_bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                SLOT(onActionInvoked(uint, QString)));
  m_bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this, SLOT(onClosed(uint, uint)));
}

LinuxNotifications::~LinuxNotifications() {
  m_bus.disconnect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                   SLOT(onActionInvoked(uint, QString)));
  m_bus.disconnect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this, SLOT(onClosed(uint, uint)));
}

void LinuxNotifications::notify(platform::Notification notification) {
  if (!m_bus.isConnected()) return;
  // This asks whether the answer is known, not whether it is true: a server without markup also
  // takes this path.
  if (m_bodyMarkup) {
    send(notification);
    return;
  }
  m_waiting.append(std::move(notification));
  // A query is already under way, and its answer sends everything in m_waiting, in the order it
  // came.
  if (m_askingCapabilities) return;
  m_askingCapabilities = true;
  // Asked once, without blocking: the server may first have to be started.
  const auto call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetCapabilities"));
  auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    const QDBusPendingReply<QStringList> reply = *w;
    m_askingCapabilities = false;
    // Without an answer, escaping is the safe reading.
    m_bodyMarkup = reply.isError() || reply.value().contains(QStringLiteral("body-markup"));
    const QList<platform::Notification> waiting = std::exchange(m_waiting, {});
    for (const platform::Notification& n : waiting) send(n);
  });
}

void LinuxNotifications::send(const platform::Notification& notification) {
  if (!notification.tag.isEmpty()) {
    // The id to replace is not known yet. If two notifications of one tag come in quick succession
    // and the first gets id 7, the second is sent afterwards with 7 as the one to replace.
    if (m_sending.contains(notification.tag)) {
      m_next[notification.tag].append(notification);
      return;
    }
    m_sending.insert(notification.tag);
  }
  // The server reads 0 as a new notification, so untagged ones and the first of a tag replace
  // nothing.
  const uint replaces = notification.tag.isEmpty() ? 0 : m_tagged.value(notification.tag, 0);
  QStringList actions;
  if (notification.onActivated && !notification.actionLabel.isEmpty())
    actions << kDefaultAction << notification.actionLabel;
  QVariantMap hints;
  hints.insert(QStringLiteral("desktop-entry"), m_desktopEntry);
  // The hint has to travel as a D-Bus byte; a plain int would be sent as a different type.
  hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(1)));
  const QString body = m_bodyMarkup.value_or(true) ? notification.body.toHtmlEscaped() : notification.body;

  auto call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
  call << m_appName << replaces << m_desktopEntry << notification.title << body << actions << hints << qint32(-1);
  auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
  const QString tag = notification.tag;
  const auto onActivated = notification.onActivated;
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, tag, replaces, onActivated](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            const QDBusPendingReply<uint> reply = *w;
            if (!reply.isError()) {
              const uint id = reply.value();
              // The server may answer with another id, for example 9 when 7 was to be replaced.
              // Then 7 loses its callback and its tag entry before the tag is pointed at 9.
              if (replaces != 0 && replaces != id) forget(replaces);
              if (!tag.isEmpty()) m_tagged.insert(tag, id);
              if (onActivated) {
                m_actions.insert(id, onActivated);
              } else {
                // A replacement can keep the id, and without this a click on it would run the
                // callback of the notification it replaced.
                m_actions.remove(id);
              }
            }
            if (tag.isEmpty()) return;
            // This also runs after an error, so one failed call does not hold up its tag. The tag
            // has to leave m_sending before send is called, or send would queue the notification
            // again with no answer left to release it.
            m_sending.remove(tag);
            if (auto next = m_next.find(tag); next != m_next.end()) {
              // Taken out before the erase, which destroys the list it is in.
              const platform::Notification waiting = next->takeFirst();
              if (next->isEmpty()) m_next.erase(next);
              send(waiting);
            }
          });
}

void LinuxNotifications::onActionInvoked(uint id, const QString& action) {
  if (action != kDefaultAction) return;
  const auto it = m_actions.constFind(id);
  // Ids without a stored callback are passed over; the signal can also concern other programs'
  // notifications.
  if (it == m_actions.constEnd()) return;
  // A copy, so that the function outlives its entry if the call leads to the entry being removed.
  const std::function<void()> activated = *it;
  activated();
}

void LinuxNotifications::onClosed(uint id, uint) { forget(id); }

void LinuxNotifications::forget(uint id) {
  m_actions.remove(id);
  for (auto it = m_tagged.begin(); it != m_tagged.end();) {
    if (it.value() == id) {
      it = m_tagged.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace zd::host
