// Zembra_Downloader on macOS: the program inside "Zembra Downloader.app".
//
// The system keeps one running instance of the bundle and hands it every
// zmb: link, at launch as well as later, as a QFileOpenEvent: the link
// handler of the portable plugin set takes it from there.
#include "common/host_entry.h"
#include "macos/mac_plugins.h"
#include "main_window.h"

#include "core/startup_trace.h"
#include "core/ui/qml_setup.h"
#include "headless/launch_options.h"
#include "headless_main.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQuickView>

#include <cstdio>

namespace {

// The bundle keeps the tagger in Contents/Resources/assets; the program
// runs from Contents/MacOS.
void findBundleAssets() {
  if (qEnvironmentVariableIsSet("ZEMBRA_ASSETS_DIR")) return;
  const QString assets =
      QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources/assets"));
  if (QFileInfo(assets).isDir()) qputenv("ZEMBRA_ASSETS_DIR", QFile::encodeName(assets));
}

// Without a window, from a terminal.
int runHeadless(int argc, char** argv, zd::LaunchOptions options) {
  QCoreApplication app(argc, argv);
  zd::host::describeApplication();
  findBundleAssets();
  zd::host::registerMacPlugins(nullptr);
  return zd::host::runHeadlessUntilDone(std::move(options));
}

int runWindow(QGuiApplication& app, const QStringList& arguments) {
  findBundleAssets();
  // The window keeps its title bar until the window manager hides it.
  zd::host::MainWindow window(arguments, {}, [](QQuickView* view) { zd::host::registerMacPlugins(view); });
  return app.exec();
}

}  // namespace

int main(int argc, char** argv) { return zd::host::runHost(argc, argv, {runHeadless, runWindow}); }
