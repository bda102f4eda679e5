// Zembra_Downloader on Linux: the program the user starts.
#include "common/host_entry.h"
#include "linux/linux_plugins.h"
#include "linux/single_instance.h"
#include "linux/unix_signals.h"
#include "main_window.h"

#include "core/config.h"
#include "core/startup_trace.h"
#include "core/ui/qml_setup.h"
#include "headless/launch_options.h"
#include "headless_main.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQuickView>

#include <cstdio>

namespace {

// Without a window, and without a GUI application: no display is needed.
int runHeadless(int argc, char** argv, zd::LaunchOptions options) {
  QCoreApplication app(argc, argv);
  zd::host::describeApplication();
  zd::host::SingleInstance instance;
  // Links handed over by later starts are refused, so that those starts say so.
  instance.setTakesLinks(false);
  if (!instance.becomePrimary()) {
    zd::host::printText(stderr, QStringLiteral("Another instance of Zembra Downloader is running.\n"));
    return 4;
  }
  if (!instance.listenError().isEmpty()) {
    zd::host::printText(
        stderr, QStringLiteral("Links from other starts cannot reach this run: %1\n").arg(instance.listenError()));
  }
  zd::host::registerLinuxPlugins(nullptr, nullptr);
  zd::host::onTerminationSignals([]() { zd::interruptHeadless(); });
  return zd::host::runHeadlessUntilDone(std::move(options));
}

// With the window. A second start hands its link to the running instance and ends.
int runWindow(QGuiApplication& app, const QStringList& arguments) {
  QGuiApplication::setDesktopFileName(zd::config::appId());
  zd::host::SingleInstance instance;
  if (!instance.becomePrimary()) {
    using HandOver = zd::host::SingleInstance::HandOver;
    switch (instance.sendToPrimary(arguments.isEmpty() ? std::nullopt : std::optional<QString>(arguments.first()))) {
      case HandOver::taken:
        return 0;
      case HandOver::refused:
        zd::host::printText(stderr, QStringLiteral("Another instance of Zembra Downloader is running without a "
                                                   "window; it takes no links.\n"));
        return 4;
      case HandOver::tooLong:
        zd::host::printText(stderr, QStringLiteral("The link is longer than any purchase link; it was not handed "
                                                   "over.\n"));
        return 2;
      case HandOver::unreachable:
        break;
    }
    zd::host::printText(stderr, QStringLiteral("The running instance of Zembra Downloader could not be reached.\n"));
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

}  // namespace

int main(int argc, char** argv) { return zd::host::runHost(argc, argv, {runHeadless, runWindow}); }
