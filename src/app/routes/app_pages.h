#pragma once

#include "core/navigation/navigator.h"

namespace zd {

// The top-level routes: "/splash" while the start-up sequence runs, then "/home".
class AppPages {
 public:
  static inline const QString splash = QStringLiteral("/splash");
  static inline const QString home = QStringLiteral("/home");
  static QList<RouteDefinition> routes();
};

}  // namespace zd
