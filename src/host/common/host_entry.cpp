#include "common/host_entry.h"

#include "headless/headless_main.h"

#include <QCoreApplication>

namespace zd::host {

void describeApplication() {
  QCoreApplication::setOrganizationName(QStringLiteral("Zembra"));
  QCoreApplication::setApplicationName(QStringLiteral("Zembra Downloader"));
  QCoreApplication::setApplicationVersion(QStringLiteral(ZD_VERSION));
}

void printText(FILE* to, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to);
  std::fflush(to);
}

LaunchOptions launchOptions(int argc, char** argv) {
  QStringList raw;
  for (int i = 1; i < argc; ++i) raw << QString::fromLocal8Bit(argv[i]);
  return LaunchOptions::parse(raw);
}

std::optional<int> answerWithoutRunning(const LaunchOptions& options) {
  if (options.help) {
    printText(stdout, LaunchOptions::usage());
    return 0;
  }
  if (options.version) {
    printText(stdout, QStringLiteral("Zembra Downloader %1\n").arg(QStringLiteral(ZD_VERSION)));
    return 0;
  }
  if (!options.error.isEmpty()) {
    printText(stderr, options.error + QStringLiteral("\n\n") + LaunchOptions::usage());
    return 2;
  }
  return std::nullopt;
}

int runHeadlessUntilDone(LaunchOptions options) {
  int status = 0;
  startHeadless(std::move(options), [&status](int code) {
    status = code;
    QCoreApplication::exit(code);
  });
  QCoreApplication::exec();
  return status;
}

}  // namespace zd::host
