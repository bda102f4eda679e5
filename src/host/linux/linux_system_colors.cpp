/*
 * Tells whether the desktop is dark and which accent colour it has. The palette found at
 * construction gives the first answer; the portal's colour scheme, read once and then followed
 * through its change signal, overrides it when it states a preference. Both ways end in setScheme,
 * which reports a change only when the dark or light result differs. portalRead follows the first
 * read, whether or not it brought a value.
 */
#include "linux/linux_system_colors.h"

#include "linux/desktop_portal.h"

#include "core/logger.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QPalette>

namespace zd::host {

namespace {
const QString kSettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString kColorSchemeKey = QStringLiteral("color-scheme");

// The legacy Read wraps the value in one variant more than ReadOne does.
QVariant unwrap(QVariant value) {
  while (value.userType() == qMetaTypeId<QDBusVariant>()) value = value.value<QDBusVariant>().variant();
  return value;
}

// The cast gives null both for a plain QCoreApplication and when no application exists yet.
bool isGuiApplication() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

std::optional<uint> schemeOf(const QVariant& wrapped) {
  bool ok = false;
  const uint scheme = unwrap(wrapped).toUInt(&ok);
  // Text that is no number and values beyond the known ones become "no scheme", which leaves the
  // decision to the palette.
  if (!ok || scheme > LinuxSystemColors::preferLight) return std::nullopt;
  return scheme;
}
}  // namespace

// Without a GUI application the bus passed on is an unconnected one, so the portal is not asked.
LinuxSystemColors::LinuxSystemColors()
    : LinuxSystemColors(isGuiApplication() ? QDBusConnection::sessionBus() : QDBusConnection(QString())) {}

LinuxSystemColors::LinuxSystemColors(QDBusConnection bus, QObject* parent) : QObject(parent), m_bus(std::move(bus)) {
  // Read the desktop's palette now: once the theme is applied the
  // application's palette is the theme's own.
  if (isGuiApplication()) {
    const QPalette p = QGuiApplication::palette();
    // A background darker than its text means dark: lightness 40 against 230 does, 240 against 20
    // does not. Equal values count as light.
    m_paletteDark = p.color(QPalette::Window).lightness() < p.color(QPalette::WindowText).lightness();
    m_paletteAccent = p.color(QPalette::Highlight);
  }
  if (!m_bus.isConnected()) {
    // Queued, because nobody can have connected to the signal while the constructor still runs.
    QMetaObject::invokeMethod(this, &LinuxSystemColors::portalRead, Qt::QueuedConnection);
    return;
  }
  // Subscribed before the read, so a change made while the answer is on its way is not missed.
  m_bus.connect(portal::service(), portal::path(), kSettingsInterface, QStringLiteral("SettingChanged"), this,
                SLOT(onSettingChanged(QString, QString, QDBusVariant)));
  read(QStringLiteral("ReadOne"));
}

void LinuxSystemColors::read(const QString& method) {
  QDBusMessage call = QDBusMessage::createMethodCall(portal::service(), portal::path(), kSettingsInterface, method);
  call << kAppearanceGroup << kColorSchemeKey;
  auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, method](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    const QDBusPendingReply<QDBusVariant> reply = *w;
    if (reply.isError()) {
      // Portals before version 2 of the interface only know Read.
      if (method == QLatin1String("ReadOne") && reply.error().type() == QDBusError::UnknownMethod) {
        read(QStringLiteral("Read"));
        return;
      }
      getLogger(QStringLiteral("SystemColors"))
          .fine(QStringLiteral("No desktop colour scheme from the portal: ") + reply.error().message());
    } else {
      setScheme(schemeOf(reply.value().variant()));
    }
    Q_EMIT portalRead();
  });
}

void LinuxSystemColors::onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value) {
  // The signal reports every setting of the portal, so the others are dropped here.
  if (group != kAppearanceGroup || key != kColorSchemeKey) return;
  setScheme(schemeOf(value.variant()));
}

void LinuxSystemColors::setScheme(std::optional<uint> scheme) {
  const bool wasDark = isDarkMode();
  m_scheme = scheme;
  // Compares results, not schemes: going from no scheme to preferDark on a dark palette notifies
  // nobody.
  if (isDarkMode() != wasDark) notifyChanged();
}

QColor LinuxSystemColors::accentColor() const { return m_paletteAccent; }

bool LinuxSystemColors::isDarkMode() const {
  // An empty m_scheme equals neither value, so it falls through to the palette, as does a scheme
  // that states no preference.
  if (m_scheme == preferDark) return true;
  if (m_scheme == preferLight) return false;
  return m_paletteDark;
}

}  // namespace zd::host
