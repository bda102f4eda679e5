// Zembra_Downloader: the program the user starts.
#include "linux/single_instance.h"
#include "linux/unix_signals.h"
#include "main_window.h"

#include <QGuiApplication>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QGuiApplication::setOrganizationName(QStringLiteral("Zembra"));
  QGuiApplication::setApplicationName(QStringLiteral("Zembra Downloader"));
  QGuiApplication::setApplicationVersion(QStringLiteral(ZD_VERSION));
  QGuiApplication::setDesktopFileName(QStringLiteral("zembra-downloader"));
  // The application keeps running without a window until it is quit.
  QGuiApplication::setQuitOnLastWindowClosed(false);

  const QStringList arguments = app.arguments().mid(1);

  // A second start hands its link to the running instance and ends.
  zd::host::SingleInstance instance;
  if (!instance.becomePrimary()) {
    return instance.sendToPrimary(arguments.isEmpty() ? std::nullopt : std::optional<QString>(arguments.first()))
               ? 0
               : 1;
  }

  zd::host::quitOnTerminationSignals();
  zd::host::MainWindow window(arguments, &instance);
  app.exec();
  return 0;
}
