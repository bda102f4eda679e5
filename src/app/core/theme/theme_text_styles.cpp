/*
 * Stores styles for QML and signals only real changes, so equal ones trigger no bindings.
 */
#include "core/theme/theme_text_styles.h"

namespace zd {

void ThemeTextStyle::setStyle(const TextStyle& style) {
  if (style == m_style) return;
  m_style = style;
  m_font = style.font();
  Q_EMIT changed();
}

ThemeTextStyles::ThemeTextStyles(QObject* parent) : QObject(parent) {
  // Fills every slot, as at() returns entries unchecked.
  for (auto*& style : m_styles) style = new ThemeTextStyle(this);
}

}  // namespace zd
