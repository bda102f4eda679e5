#pragma once

#include "core/navigation/navigator.h"

namespace zd {

class RouteScope;

// Registers the settings page's controllers when "/settings" is built: the
// page's own and one per section.
class SettingsBinding {
 public:
  static void dependencies(RouteScope& scope);
  // The "/settings" page of the home shell's page area.
  static RouteDefinition route();
};

}  // namespace zd
