#pragma once

#include <QString>

namespace zd {

class RouteScope;

// Registers the splash screen's controller when "/splash" is built; once
// the start-up sequence is over it replaces the splash with the route next.
class SplashBinding {
 public:
  static void dependencies(RouteScope& scope, const QString& next);
};

}  // namespace zd
