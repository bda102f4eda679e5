// Zembra_Downloader on Linux: the program the user starts.
#include "linux/linux_plugins.h"
#include "linux/single_instance.h"
#include "linux/unix_signals.h"
#include "main_window.h"

#include "core/config.h"
#include "core/startup_trace.h"
#include "core/ui/qml_setup.h"
#include "headless/headless_main.h"
#include "headless/launch_options.h"

#include <QCoreApplication>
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

// Without a window, and without a GUI application: no display is needed.
int runHeadless(int argc, char** argv, zd::LaunchOptions options) {
  QCoreApplication app(argc, argv);
  describeApplication();
  zd::host::SingleInstance instance;
  if (!instance.becomePrimary()) {
    print(stderr, QStringLiteral("Another instance of Zembra Downloader is running.\n"));
    return 4;
  }
  if (!instance.listenError().isEmpty()) {
    print(stderr, QStringLiteral("Links from other starts cannot reach this run: %1\n").arg(instance.listenError()));
  }
  zd::host::registerLinuxPlugins(nullptr, nullptr);
  zd::host::onTerminationSignals([]() { zd::interruptHeadless(); });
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
  QGuiApplication::setDesktopFileName(zd::config::appId());
  // The application keeps running without a window until it is quit.
  QGuiApplication::setQuitOnLastWindowClosed(false);

  const QStringList arguments = app.arguments().mid(1);

  // A second start hands its link to the running instance and ends.
  zd::host::SingleInstance instance;
  if (!instance.becomePrimary()) {
    if (instance.sendToPrimary(arguments.isEmpty() ? std::nullopt : std::optional<QString>(arguments.first())))
      return 0;
    print(stderr, QStringLiteral("The running instance of Zembra Downloader could not be reached.\n"));
    return 1;
  }

  zd::startupMark("single-instance");
  zd::host::quitOnTerminationSignals();
  // The app bar draws its own window buttons and drags the window.
  zd::host::MainWindow window(arguments, Qt::FramelessWindowHint,
                              [&instance](QQuickView* view) { zd::host::registerLinuxPlugins(view, &instance); });
  // The status the application ended with: 0 for a normal quit, 69 after a
  // failed start-up check, 0 after an update package was started.
  return app.exec();
}
