#include "routes/app_pages.h"

#include "views/home/home_binding.h"
#include "views/splash/splash_binding.h"

namespace zd {

QList<RouteDefinition> AppPages::routes() {
  return {
      {splash, QStringLiteral("views/splash/SplashView.qml"), Navigator::SlideUp, &SplashBinding::dependencies},
      {home, QStringLiteral("views/home/HomeView.qml"), Navigator::Fade, &HomeBinding::dependencies},
  };
}

}  // namespace zd
