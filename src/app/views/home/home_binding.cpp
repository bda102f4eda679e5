/*
 * Registers a factory that builds the home shell's controller from the registry, where the
 * controller then finds its services.
 */
#include "views/home/home_binding.h"

#include "core/navigation/navigator.h"
#include "views/home/home_controller.h"

namespace zd {

void HomeBinding::dependencies(RouteScope& scope) {
  scope.put<HomeController>(QStringLiteral("controller"),
                            [](Registry& registry) { return std::make_unique<HomeController>(registry); });
}

}  // namespace zd
