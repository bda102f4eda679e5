#pragma once

#include "core/navigation/navigator.h"

namespace zd {

// The routes inside the home shell: the page area shows the download queue
// or the settings; the awaiting layer shows the review of waiting albums.
class HomeRoutes {
 public:
  static inline const QString downloads = QStringLiteral("/downloads");
  static inline const QString settings = QStringLiteral("/settings");
  static inline const QString awaiting = QStringLiteral("/awaiting");

  static QList<RouteDefinition> pages();
  static QList<RouteDefinition> awaitingPages();
};

}  // namespace zd
