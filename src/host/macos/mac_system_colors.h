#pragma once

#include "platform/system_colors.h"

#include <QObject>
#include <QPalette>

#include <functional>
#include <optional>

namespace zd::host {

// The light/dark appearance on macOS, read from the palette Qt builds from
// the system's appearance (Qt 6.4 offers no colour-scheme hint): dark when
// the window is darker than its text. Read again whenever Qt reports a new
// palette or theme, while the palette is still the system's.
class MacSystemColors : public QObject, public platform::SystemColors {
  Q_OBJECT
 public:
  // The palette to read; none when there is nothing new to read.
  using PaletteSource = std::function<std::optional<QPalette>()>;

  explicit MacSystemColors(PaletteSource source = systemPalette, QObject* parent = nullptr);

  QColor accentColor() const override { return m_accent; }
  bool isDarkMode() const override { return m_dark; }

  // The application's palette while it is the system's; none once the
  // application set a palette of its own (the theme's colours hide the system's).
  static std::optional<QPalette> systemPalette();
  static bool isDark(const QPalette& palette);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void read();

  PaletteSource m_source;
  bool m_dark = false;
  QColor m_accent;
};

}  // namespace zd::host
