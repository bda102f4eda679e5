/*
 * Takes a program from its command line to its exit status. runHost parses the options, answers
 * those that need no running application, and otherwise hands control to one of the host's two
 * callbacks. The QApplication is created here for the window path alone; the headless callback
 * makes its own.
 */
#include "common/host_entry.h"

#include "core/loop_probe.h"
#include "core/startup_trace.h"
#include "core/ui/qml_setup.h"
#include "headless_main.h"

#include <QApplication>
#include <QCoreApplication>

#include <memory>

namespace zd::host {

void describeApplication() {
  // QSettings and the AppDataLocation folder derive from these two names, so changing either
  // changes where stored data is looked for.
  QCoreApplication::setOrganizationName(QStringLiteral("Zembra"));
  QCoreApplication::setApplicationName(QStringLiteral("Zembra Downloader"));
  QCoreApplication::setApplicationVersion(QStringLiteral(ZD_VERSION));
}

void printText(FILE* to, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to);
  std::fflush(to);
}

namespace {
// A value is the exit status, nullopt means go on. Help is tested first: asked for together with a
// wrong option, it prints to stdout and returns 0, not 2.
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
}  // namespace

int runHeadlessUntilDone(LaunchOptions options) {
  int status = 0;
  // The callback writes to the local status by reference, which holds because exec() keeps this
  // function from returning.
  startHeadless(std::move(options), [&status](int code) {
    status = code;
    QCoreApplication::exit(code);
  });
  QCoreApplication::exec();
  return status;
}

int runHost(int argc, char** argv, const HostEntry& entry) {
  startupMark("main");
  QStringList raw;
  for (int i = 1; i < argc; ++i) raw << QString::fromLocal8Bit(argv[i]);
  LaunchOptions options = LaunchOptions::parse(raw);
  if (const auto status = answerWithoutRunning(options)) return *status;
  if (options.headless) return entry.headless(argc, argv, std::move(options));

  chooseSceneGraphBackend();
  // A widgets application: the status icon's menu is a widget.
  QApplication app(argc, argv);
  startupMark("application");
  describeApplication();
  // The application keeps running without a window until it is quit.
  QGuiApplication::setQuitOnLastWindowClosed(false);
  // For benchmarks: the GUI thread's lateness through the run, on standard error every 10 s.
  std::unique_ptr<LoopProbe> probe;
  // Only the variable's presence counts: even "0" starts the probe.
  if (qEnvironmentVariableIsSet("ZEMBRA_MEASURE_LOOP"))
    probe = std::make_unique<LoopProbe>(10000, [](const QString& line) { printText(stderr, line + u'\n'); });
  // QApplication has by now taken its own options, such as -style, out of this list, unlike raw.
  const int status = entry.window(app, app.arguments().mid(1));
  if (probe) printText(stderr, probe->summary() + u'\n');
  return status;
}

}  // namespace zd::host
