// zembra-screen-gallery --out DIR [--language ja --country JP] [--theme dark]
// Shows the application's root in a window like the program's, on the real
// services, holds the splash, then opens each dialog in turn and saves the
// window as DIR/<screen>.png.
#include "linux/linux_plugins.h"

#include "core/app_localizations.h"
#include "core/registry.h"
#include "core/theme/theme_manager.h"
#include "core/ui/qml_dialogs.h"
#include "core/ui/qml_setup.h"
#include "my_app.h"
#include "services/startup/startup_service.h"

#include <QCommandLineParser>
#include <QCoroTimer>
#include <QDir>
#include <QGuiApplication>
#include <QQuickView>
#include <QTimer>

#include <cstdio>
#include <functional>

using namespace zd;

namespace {

// The start-up check, held until the splash has been drawn.
class HeldStartup : public StartupService {
 public:
  explicit HeldStartup(Registry&) {}
  QCoro::Task<bool> startupCheck() override {
    while (!released) co_await QCoro::sleepFor(std::chrono::milliseconds(20));
    co_return true;
  }
  QCoro::Task<> deletePartialFiles(QString) override { co_return; }
  static inline bool released = false;
};

void settle(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("Zembra"));
  QCoreApplication::setApplicationName(QStringLiteral("Zembra Downloader"));
  QCommandLineParser parser;
  const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Folder of the pictures."), QStringLiteral("dir"));
  const QCommandLineOption language(QStringLiteral("language"), QStringLiteral("Interface language."),
                                    QStringLiteral("code"), QStringLiteral("en"));
  const QCommandLineOption country(QStringLiteral("country"), QStringLiteral("Its country."), QStringLiteral("code"),
                                   QStringLiteral("US"));
  const QCommandLineOption themeOption(QStringLiteral("theme"), QStringLiteral("light or dark."),
                                       QStringLiteral("mode"), QStringLiteral("light"));
  parser.addOptions({out, language, country, themeOption});
  parser.addHelpOption();
  parser.process(app);
  const QString folder = parser.value(out);
  if (folder.isEmpty() || !QDir().mkpath(folder)) {
    std::fputs("--out DIR is needed\n", stderr);
    return 2;
  }

  QQuickView view;
  view.setFlags(view.flags() | Qt::FramelessWindowHint | Qt::Window);
  view.setGeometry(60, 20, 1280, 860);
  view.setTitle(QStringLiteral("Zembra Downloader"));
  host::registerLinuxPlugins(&view, nullptr);
  prepareQmlEngine(*view.engine());
  AppLocalizations::instance().setLocale(parser.value(language), parser.value(country));
  theme().setTheme(parser.value(themeOption) == QLatin1String("dark") ? ThemeMode::dark : ThemeMode::light);

  Registry registry;
  auto state = std::make_unique<MyAppState>(registry);
  registry.lazyPut<StartupService, HeldStartup>();
  view.setResizeMode(QQuickView::SizeRootObjectToView);
  view.setInitialProperties({{QStringLiteral("appState"), QVariant::fromValue(state.get())}});
  view.setSource(rootQmlUrl());
  view.show();

  int failures = 0;
  auto save = [&](const QString& name) {
    settle(700);
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    if (!view.grabWindow().save(path)) ++failures;
    std::fprintf(stdout, "%s\n", qPrintable(path));
  };

  save(QStringLiteral("splash"));
  HeldStartup::released = true;
  for (int i = 0; i < 100 && state->navigator()->currentRoute() != QLatin1String("/home"); ++i) settle(50);
  save(QStringLiteral("home"));

  QmlDialogs& dialogs = *state->dialogs();
  const std::function<void()> openers[] = {
      [&] { (void)dialogs.showDownloadingError(); },
      [&] { (void)dialogs.showConnectionError(); },
      [&] { (void)dialogs.showFolderNotWritableError(QDir::homePath() + QStringLiteral("/Music/Zembra")); },
      [&] { (void)dialogs.showClearQueueDialog(); },
      [&] { dialogs.showDiskSpaceError(); },
      [&] { (void)dialogs.showUpdateDialog([]() -> QCoro::Task<> { co_return; }); },
  };
  const QString names[] = {QStringLiteral("dialog-downloading-error"),   QStringLiteral("dialog-connection-error"),
                           QStringLiteral("dialog-folder-not-writable"), QStringLiteral("dialog-clear-queue"),
                           QStringLiteral("dialog-disk-space"),          QStringLiteral("dialog-update")};
  for (int i = 0; i < 6; ++i) {
    openers[i]();
    save(names[i]);
    for (DialogRequest* request : dialogs.openDialogs()) request->answer(false);
    if (!dialogs.openDialogs().isEmpty()) dialogs.openDialogs().first()->answer(true);
    settle(300);
  }
  view.setSource(QUrl());
  state.reset();
  return failures == 0 ? 0 : 1;
}
