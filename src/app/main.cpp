#include "main.h"

#include "core/app_objects.h"
#include "core/async.h"
#include "core/error_reporting/error_reporter.h"
#include "core/globals.h"
#include "core/key_value_store.h"
#include "core/link_token.h"
#include "core/log_file_writer.h"
#include "core/logger.h"
#include "core/navigation/navigator.h"
#include "core/qt_messages.h"
#include "core/registry.h"
#include "core/startup_trace.h"
#include "core/ui/dialogs.h"
#include "core/ui/qml_setup.h"
#include "my_app.h"
#include "platform/folder_paths.h"
#include "platform/link_handler.h"
#include "platform/package_info.h"
#include "platform/plugin_registry.h"
#include "platform/window_manager.h"
#include "platform/window_size_limits.h"
#include "services/links/zmb_listener.h"

#include <QCoreApplication>
#include <QCoroTimer>
#include <QDir>
#include <QFileInfo>
#include <QQuickView>
#include <QUrl>

#include <cstdio>

namespace zd {

namespace {

constexpr QSize kMinimumWindowSize{1200, 800};

LogFileWriter*& fileWriter() {
  static LogFileWriter* writer = nullptr;
  return writer;
}

QString& applicationName() {
  static QString name;
  return name;
}

QString applicationSupportFolder() {
  if (auto* paths = platform::plugin<platform::FolderPaths>()) return paths->applicationSupport();
  return QDir::homePath() + QStringLiteral("/.zembra-downloader");
}

// Creates the folder; a folder that cannot be created or written is reported
// once on the console and the program goes on without it.
bool prepareFolder(const QString& path) {
  QDir dir(path);
  if (dir.mkpath(QStringLiteral(".")) && QFileInfo(path).isWritable()) return true;
  static bool reported = false;
  if (!reported) {
    reported = true;
    LogRecord record;
    record.level = Level::severe;
    record.loggerName = QStringLiteral("Main");
    record.time = QDateTime::currentDateTime();
    record.message = QStringLiteral(
                         "The application-support folder %1 cannot be created or written; "
                         "settings, history and log will not be saved.")
                         .arg(path);
    consoleWriter(record);
  }
  return false;
}

// The root element in the window: its state installs the services and
// starts at the splash screen.
void runRoot(QQuickView* view, Registry& registry) {
  auto* state = new MyAppState(registry, nullptr, view != nullptr);
  // The screens and their controllers go before the services.
  QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [state]() { delete state; });
  if (!view) {
    state->navigator()->start();
    return;
  }
  prepareQmlEngine(*view->engine(), registry);
  view->setResizeMode(QQuickView::SizeRootObjectToView);
  view->setInitialProperties({{QStringLiteral("appState"), QVariant::fromValue(state)}});
  startupMark("qml-load-start");
  view->setSource(rootQmlUrl());
  startupMark("qml-load-end");
}

}  // namespace

QCoro::Task<> initLogger() {
  const QString folder = applicationSupportFolder();
  prepareFolder(folder);
  const QString path = QDir(folder).filePath(QStringLiteral("logs.txt"));
  delete fileWriter();
  fileWriter() = new LogFileWriter(path, QCoreApplication::instance());

  rootLogger::clearListeners();
  rootLogger::setLevel(Level::all);
  rootLogger::addListener(consoleWriter);

  if (auto* pkg = platform::plugin<platform::PackageInfoProvider>()) applicationName() = pkg->packageInfo().appName;
  // Loggers have no hierarchy: the writer attached for the application's
  // name receives every record.
  LogFileWriter* writer = fileWriter();
  rootLogger::addListener([writer](const LogRecord& record) { writer->write(record); });
  installQtMessageHandler();
  co_return;
}

QCoro::Task<> main(QStringList arguments, QQuickView* view, AppRunner runner) {
  // 1. Let the host finish registering its plugins before anything uses them.
  co_await QCoro::sleepFor(std::chrono::milliseconds(0));

  startupMark("loop-turned");
  // The registry that holds the application-wide values, the shared objects
  // and, once the root is built, the services.
  auto* registry = new Registry();
  Registry::setApp(registry);
  registerAppObjects(*registry);
  Globals& globals = registry->find<Globals>();

  // 2. Links that reach the running application.
  if (auto* links = platform::plugin<platform::LinkHandler>()) {
    links->addListener([](const QString& url) { zmbUrlListener().onUrlReceived(url); });
    links->registerScheme(QStringLiteral("zmb"));
  }

  // 3. Logging.
  startupMark("entry-point");
  co_await initLogger();

  // 4. Application-support folder.
  globals.appSupportPath = applicationSupportFolder();

  // 5. Key-value store, loaded before anything reads it.
  auto* store = new KeyValueStore(QStringLiteral("downloader"), globals.appSupportPath, QCoreApplication::instance());
  startupMark("store-load-start");
  store->load();
  registry->putInstance<KeyValueStore>(store);
  QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, store, &KeyValueStore::flush);

  // 6. Purchase token from the first launch argument.
  if (!arguments.isEmpty()) globals.token = getTokenFromUrl(arguments.first());

  // 7. Window.
  startupMark("store-loaded");
  if (auto* window = platform::plugin<platform::WindowManager>()) {
    co_await window->ensureInitialized();
    platform::WindowOptions options;
    options.titleBarHidden = true;
    options.windowButtonsVisible = true;
    options.center = true;
    options.minimumSize = kMinimumWindowSize;
    options.skipTaskbar = false;
    co_await window->waitUntilReadyToShow(options);
    window->show();
    window->focus();
    window->restore();
  }

  startupMark("window-shown");
  // 8. Minimum size once more, through the desktop window service.
  if (auto* limits = platform::plugin<platform::WindowSizeLimits>()) limits->setMinWindowSize(kMinimumWindowSize);

  // 9. Error reporting, which runs the root of the application.
  setupErrorReporting([view, runner, registry]() {
    if (runner) {
      runner(*registry);
    } else {
      runRoot(view, *registry);
    }
    // Connected after the root's own clean-up: the screens go before the services.
    QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [registry]() { delete registry; });
  });

  // 10. A purchase link opened later would be lost without a word: say so.
  if (auto* links = platform::plugin<platform::LinkHandler>()) {
    if (const QString why = links->unavailableReason(); !why.isEmpty()) {
      getLogger(QStringLiteral("Main")).severe(QStringLiteral("Links from other starts cannot be received: ") + why);
      registry->find<Dialogs>().showLinksUnavailableError();
    }
  }
}

}  // namespace zd
