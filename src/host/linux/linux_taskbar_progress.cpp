/*
 * Broadcasts a progress fraction and a count as a one-way D-Bus signal. Each update carries the
 * complete state, so a listener needs no earlier one.
 */
#include "linux/linux_taskbar_progress.h"

#include <QDBusMessage>
#include <QVariantMap>

#include <algorithm>

namespace zd::host {

LinuxTaskbarProgress::LinuxTaskbarProgress(const QString& desktopEntry, QDBusConnection bus)
    : m_appUri(QStringLiteral("application://%1.desktop").arg(desktopEntry)), m_bus(std::move(bus)) {}

void LinuxTaskbarProgress::update(std::optional<double> progress, int count) {
  if (!m_bus.isConnected()) return;
  QVariantMap properties;
  // Without a progress value this sends 0 and progress-visible is false; a value of 1.3 goes out
  // as 1.
  properties.insert(QStringLiteral("progress"), std::clamp(progress.value_or(0.0), 0.0, 1.0));
  properties.insert(QStringLiteral("progress-visible"), progress.has_value());
  // The cast fixes the variant's type as a 64-bit integer whatever the size of int.
  properties.insert(QStringLiteral("count"), qint64(std::max(count, 0)));
  properties.insert(QStringLiteral("count-visible"), count > 0);
  // Listeners match on the interface and the member; the path only has to be ours.
  auto signal =
      QDBusMessage::createSignal(QStringLiteral("/com/zembra/Downloader/LauncherEntry"),
                                 QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
  signal << m_appUri << properties;
  m_bus.send(signal);
}

}  // namespace zd::host
