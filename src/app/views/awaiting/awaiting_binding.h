#pragma once

namespace zd {

class RouteScope;

// Registers the awaiting screen's controller when its route is built.
class AwaitingBinding {
 public:
  static void dependencies(RouteScope& scope);
};

}  // namespace zd
