/*
 * Gives each mode a fixed text; a value outside the enum yields a null string.
 */
#include "core/theme/theme_mode.h"

namespace zd {

QString themeModeText(ThemeMode mode) {
  switch (mode) {
    case ThemeMode::system:
      return QStringLiteral("ThemeMode.system");
    case ThemeMode::light:
      return QStringLiteral("ThemeMode.light");
    case ThemeMode::dark:
      return QStringLiteral("ThemeMode.dark");
  }
  return {};
}

}  // namespace zd
