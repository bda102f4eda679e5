#pragma once

#include "platform/system_colors.h"

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>

#include <optional>

namespace zd::host {

// The desktop's light/dark preference: the XDG desktop portal's
// "org.freedesktop.appearance" "color-scheme" setting where a portal answers,
// else the lightness of the desktop's palette as it was before the
// application set its own. Portal changes are reported live.
class LinuxSystemColors : public QObject, public platform::SystemColors {
  Q_OBJECT
 public:
  // The portal's "color-scheme" values.
  enum ColorScheme : uint { noPreference = 0, preferDark = 1, preferLight = 2 };

  // On the session bus; without a GUI (the headless mode) the portal is not asked.
  LinuxSystemColors();
  explicit LinuxSystemColors(QDBusConnection bus, QObject* parent = nullptr);

  QColor accentColor() const override;
  bool isDarkMode() const override;

  // The portal's answer; none until it answered (or without a portal).
  std::optional<uint> colorScheme() const { return m_scheme; }

 Q_SIGNALS:
  // The first answer of the portal arrived (or the portal could not be asked).
  void portalRead();

 private Q_SLOTS:
  void onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

 private:
  void read(const QString& method);
  void setScheme(std::optional<uint> scheme);

  QDBusConnection m_bus;
  std::optional<uint> m_scheme;
  bool m_paletteDark = false;
  QColor m_paletteAccent;
};

}  // namespace zd::host
