#include "core/ui/qml_setup.h"

#include "core/app_localizations.h"
#include "core/app_objects.h"
#include "core/registry.h"
#include "core/startup_trace.h"
#include "core/theme/theme_manager.h"

#include <QDir>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickWindow>

namespace zd {

void prepareQmlEngine(QQmlEngine& engine, Registry& registry) {
  // Qt 6.4 does not search the resources' module folder by itself.
  engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
  QQuickStyle::setStyle(QStringLiteral("Basic"));
  // A language switch refreshes this engine's texts.
  AppLocalizations::instance().setEngine(&engine);
  // Fonts, palette and default font before the first element is made.
  setEngineRegistry(engine, registry);
  startupMark("fonts-start");
  registry.find<ThemeManager>();
  startupMark("fonts-end");
}

QUrl rootQmlUrl() { return moduleQmlUrl(QStringLiteral("MyApp.qml")); }

void chooseSceneGraphBackend() {
  if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND")) return;
  const QStringList renderNodes =
      QDir(QStringLiteral("/dev/dri")).entryList({QStringLiteral("renderD*")}, QDir::System | QDir::Files);
  if (renderNodes.isEmpty()) QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

QUrl moduleQmlUrl(const QString& path) { return QUrl(QStringLiteral("qrc:/qt/qml/Zembra/") + path); }

}  // namespace zd
