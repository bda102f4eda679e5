/*
 * Keeps a dark flag and an accent colour in step with a palette source. The palette is read once
 * on construction and again on palette or theme events that the filter on the application object
 * sees. notifyChanged runs only when the dark flag flips.
 */
#include "macos/mac_system_colors.h"

#include <QEvent>
#include <QGuiApplication>

namespace zd::host {

MacSystemColors::MacSystemColors(PaletteSource source, QObject* parent) : QObject(parent), m_source(std::move(source)) {
  read();
  if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
}

std::optional<QPalette> MacSystemColors::systemPalette() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return std::nullopt;
  // Once the application sets its own palette, its colours would be mistaken for the system's.
  if (QCoreApplication::testAttribute(Qt::AA_SetPalette)) return std::nullopt;
  return QGuiApplication::palette();
}

bool MacSystemColors::isDark(const QPalette& palette) {
  return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

void MacSystemColors::read() {
  const std::optional<QPalette> palette = m_source ? m_source() : std::nullopt;
  // No palette means the last known flag and accent stay in force.
  if (!palette) return;
  const bool wasDark = m_dark;
  m_dark = isDark(*palette);
  m_accent = palette->color(QPalette::Highlight);
  if (m_dark != wasDark) notifyChanged();
}

// A change of the system's appearance reaches every window as a theme change
// and the application as a new palette.
bool MacSystemColors::eventFilter(QObject*, QEvent* event) {
  if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::ThemeChange) read();
  return false;
}

}  // namespace zd::host
