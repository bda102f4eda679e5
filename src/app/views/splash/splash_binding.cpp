/*
 * Registers a factory for the splash controller and gives that controller its way to the next
 * route.
 */
#include "views/splash/splash_binding.h"

#include "core/navigation/navigator.h"
#include "views/splash/splash_controller.h"

#include <QPointer>

namespace zd {

void SplashBinding::dependencies(RouteScope& scope, const QString& next) {
  QPointer<Navigator> navigator(&scope.navigator());
  scope.put<SplashController>(QStringLiteral("controller"), [navigator, next](Registry& registry) {
    auto controller = std::make_unique<SplashController>(registry);
    controller->goHome = [navigator, next]() {
      // The QPointer reads null once the navigator is destroyed, and the call then does nothing.
      if (navigator) navigator->replace(next);
    };
    return controller;
  });
}

}  // namespace zd
