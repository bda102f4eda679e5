/*
 * Builds the table of top-level routes, pairing paths with views, transitions and dependency
 * functions; the splash binding also receives the home path.
 */
#include "routes/app_pages.h"

#include "qml_files.h"
#include "views/home/home_binding.h"
#include "views/splash/splash_binding.h"

namespace zd {

QList<RouteDefinition> AppPages::routes() {
  return {
      {splash, QLatin1String(qml_files::kSplashView), Navigator::SlideUp,
       [](RouteScope& scope) { SplashBinding::dependencies(scope, home); }},
      {home, QLatin1String(qml_files::kHomeView), Navigator::Fade, &HomeBinding::dependencies},
  };
}

}  // namespace zd
