#pragma once

namespace zd {

class RouteScope;

// Registers the splash screen's controller when "/splash" is built.
class SplashBinding {
 public:
  static void dependencies(RouteScope& scope);
};

}  // namespace zd
