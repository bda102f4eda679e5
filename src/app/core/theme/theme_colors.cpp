/*
 * Resolves colours through the manager at each read, so nothing here needs updating on a switch.
 */
#include "core/theme/theme_colors.h"

#include "core/theme/theme_manager_base.h"

namespace zd {

QColor ThemeColors::value(AppColor slot) const { return m_manager->color(slot); }

QColor ThemeColors::fixed(fixedColor::Pair pair) const { return QColor::fromRgba(pair.in(m_manager->isDark())); }

}  // namespace zd
