#include "views/splash/splash_binding.h"

#include "core/navigation/navigator.h"
#include "routes/app_pages.h"
#include "services/startup/startup_service.h"
#include "views/splash/splash_controller.h"

#include <QPointer>

namespace zd {

void SplashBinding::dependencies(RouteScope& scope) {
  QPointer<Navigator> navigator(&scope.navigator());
  scope.put<SplashController>(QStringLiteral("controller"), [navigator](Registry& registry) {
    auto controller = std::make_unique<SplashController>(
        [&registry]() -> StartupService& { return registry.find<StartupService>(); });
    controller->goHome = [navigator]() {
      if (navigator) navigator->replace(AppPages::home);
    };
    return controller;
  });
}

}  // namespace zd
