/*
 * Keeps the computer awake between inhibit and release, with a lock from logind or, failing that,
 * a request at the desktop portal. m_wanted holds what the caller asked for, while m_lock and
 * m_portalRequest hold what was granted, which comes later or not at all. Each inhibit and each
 * effective release raises m_request, and the answers compare their own number with it to see
 * whether they still count.
 */
#include "linux/linux_sleep_inhibitor.h"

#include "linux/desktop_portal.h"

#include "core/logger.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace zd::host {

namespace {

Logger& log() { return getLogger(QStringLiteral("SleepInhibitor")); }

// The portal's flags: 4 suspending, 8 the session going idle.
constexpr uint kPortalSuspendAndIdle = 4 | 8;

}  // namespace

LinuxSleepInhibitor::LinuxSleepInhibitor(QString who, QDBusConnection system, QDBusConnection session)
    : m_who(std::move(who)), m_system(std::move(system)), m_session(std::move(session)) {}

LinuxSleepInhibitor::~LinuxSleepInhibitor() { release(); }

void LinuxSleepInhibitor::inhibit(const QString& why) {
  // Calls do not nest: a second inhibit changes nothing, not even the reason, and a single release
  // ends it. A refusal leaves m_wanted set, so a new attempt needs a release first.
  if (m_wanted) return;
  m_wanted = true;
  // m_wanted alone would not reveal a stale answer. After inhibit, release and inhibit the numbers
  // are 1, 2 and 3: the answer to 1 finds m_wanted true again, but not its own number.
  const quint64 request = ++m_request;
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
      QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
  call << QStringLiteral("sleep:idle") << m_who << why << QStringLiteral("block");
  auto* watcher = new QDBusPendingCallWatcher(m_system.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, request, why]() {
    watcher->deleteLater();
    const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *watcher;
    if (request != m_request || !m_wanted) return;  // released meanwhile: the lock closes with the reply
    // A reply without a usable descriptor holds nothing, so it is treated like an error.
    if (reply.isError() || !reply.value().isValid()) {
      log().fine(QStringLiteral("logind did not keep the computer awake (%1); asking the desktop portal")
                     .arg(reply.error().message()));
      // The number of the first request goes along, so a release during either call is noticed.
      askPortal(why, request);
      return;
    }
    m_lock = reply.value();
    log().fine(QStringLiteral("Idle sleep inhibited while downloading"));
    Q_EMIT inhibitingChanged();
  });
}

void LinuxSleepInhibitor::askPortal(const QString& why, quint64 request) {
  QDBusMessage call = QDBusMessage::createMethodCall(
      portal::service(), portal::path(),
      QStringLiteral("org.freedesktop.portal.Inhibit"), QStringLiteral("Inhibit"));
  QVariantMap options;
  options.insert(QStringLiteral("reason"), why);
  call << QString() << kPortalSuspendAndIdle << options;
  auto* watcher = new QDBusPendingCallWatcher(m_session.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, request]() {
    watcher->deleteLater();
    const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
    if (reply.isError()) {
      log().info(QStringLiteral("The computer may go to sleep during downloads: ") + reply.error().message());
      return;
    }
    const QString handle = reply.value().path();
    // Unlike logind's descriptor, the portal's inhibition does not end when the reply is dropped.
    // It has to be closed by its handle, which is known only now.
    if (request != m_request || !m_wanted) {
      // Released before the portal answered.
      closePortalRequest(handle);
      return;
    }
    m_portalRequest = handle;
    log().fine(QStringLiteral("Idle sleep inhibited through the desktop portal"));
    Q_EMIT inhibitingChanged();
  });
}

// Closing the portal's request ends its inhibition.
void LinuxSleepInhibitor::closePortalRequest(const QString& handle) {
  // The answer is not awaited; nothing here depends on it.
  m_session.asyncCall(QDBusMessage::createMethodCall(portal::service(), handle,
                                                     QStringLiteral("org.freedesktop.portal.Request"),
                                                     QStringLiteral("Close")));
}

void LinuxSleepInhibitor::release() {
  if (!m_wanted) return;
  m_wanted = false;
  // Makes answers still on their way stale, even if inhibit is called again before they arrive.
  ++m_request;
  // Read before the lock and the handle are cleared, since isInhibiting looks at both. A release
  // that comes before any grant therefore sends no signal.
  const bool held = isInhibiting();
  // Closing the descriptor ends logind's inhibition.
  m_lock = QDBusUnixFileDescriptor();
  if (!m_portalRequest.isEmpty()) {
    closePortalRequest(m_portalRequest);
    m_portalRequest.clear();
  }
  if (held) {
    log().fine(QStringLiteral("Idle sleep allowed again"));
    Q_EMIT inhibitingChanged();
  }
}

}  // namespace zd::host
