#pragma once

namespace zd {

class RouteScope;

// Registers the downloads screen's controller when its route is built.
class DownloadsBinding {
 public:
  static void dependencies(RouteScope& scope);
};

}  // namespace zd
