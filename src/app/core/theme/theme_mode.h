#pragma once

#include <QString>

namespace zd {

enum class ThemeMode { system, light, dark };

// "ThemeMode.system", "ThemeMode.light", "ThemeMode.dark"
QString themeModeText(ThemeMode mode);

}  // namespace zd
