// Zembra_Downloader on macOS: the program inside "Zembra Downloader.app".
//
// The system keeps one running instance of the bundle and hands it every
// zmb: link, at launch as well as later, as a QFileOpenEvent: the link
// handler of the portable plugin set takes it from there.
#include "macos/mac_plugins.h"
#include "main_window.h"

#include "core/startup_trace.h"
#include "core/ui/qml_setup.h"
#include "headless/headless_main.h"
#include "headless/launch_options.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQuickView>

#include <cstdio>

namespace {

void describeApplication() {
  QCoreApplication::setOrganizationName(QStringLiteral("Zembra"));
  QCoreApplication::setApplicationName(QStringLiteral("Zembra Downloader"));
  QCoreApplication::setApplicationVersion(QStringLiteral(ZD_VERSION));
}

void print(FILE* to, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to);
  std::fflush(to);
}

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
  describeApplication();
  findBundleAssets();
  zd::host::registerMacPlugins(nullptr);
  int status = 0;
  zd::startHeadless(std::move(options), [&status](int code) {
    status = code;
    QCoreApplication::exit(code);
  });
  app.exec();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  zd::startupMark("main");
  QStringList raw;
  for (int i = 1; i < argc; ++i) raw << QString::fromLocal8Bit(argv[i]);
  zd::LaunchOptions options = zd::LaunchOptions::parse(raw);
  if (options.help) {
    print(stdout, zd::LaunchOptions::usage());
    return 0;
  }
  if (options.version) {
    print(stdout, QStringLiteral("Zembra Downloader %1\n").arg(QStringLiteral(ZD_VERSION)));
    return 0;
  }
  if (!options.error.isEmpty()) {
    print(stderr, options.error + QStringLiteral("\n\n") + zd::LaunchOptions::usage());
    return 2;
  }
  if (options.headless) return runHeadless(argc, argv, std::move(options));

  zd::chooseSceneGraphBackend();
  QGuiApplication app(argc, argv);
  zd::startupMark("application");
  describeApplication();
  findBundleAssets();
  // The application keeps running, with its menu bar, until it is quit.
  QGuiApplication::setQuitOnLastWindowClosed(false);

  const QStringList arguments = app.arguments().mid(1);
  // The window keeps its title bar until the window manager hides it.
  zd::host::MainWindow window(arguments, {}, [](QQuickView* view) { zd::host::registerMacPlugins(view); });
  return app.exec();
}
