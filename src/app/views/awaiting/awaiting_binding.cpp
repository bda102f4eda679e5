#include "views/awaiting/awaiting_binding.h"

#include "core/navigation/navigator.h"
#include "views/awaiting/awaiting_controller.h"

namespace zd {

void AwaitingBinding::dependencies(RouteScope& scope) {
  scope.put<AwaitingController>(QStringLiteral("controller"),
                                [](Registry& registry) { return std::make_unique<AwaitingController>(registry); });
}

}  // namespace zd
