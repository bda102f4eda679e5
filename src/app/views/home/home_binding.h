#pragma once

namespace zd {

class RouteScope;

// Registers the home shell's controller when "/home" is built.
class HomeBinding {
 public:
  static void dependencies(RouteScope& scope);
};

}  // namespace zd
