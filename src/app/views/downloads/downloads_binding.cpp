#include "views/downloads/downloads_binding.h"

#include "core/navigation/navigator.h"
#include "views/downloads/downloads_controller.h"

namespace zd {

void DownloadsBinding::dependencies(RouteScope& scope) {
  scope.put<DownloadsController>(QStringLiteral("controller"),
                                 [](Registry& registry) { return std::make_unique<DownloadsController>(registry); });
}

}  // namespace zd
