// zembra-screen-gallery --out DIR [--language ja --country JP] [--theme dark]
//                       [--catalogue DIR] [--stay SCREEN] [--size WxH]
// Shows the application's root in a window like the program's, on the real
// services, holds the splash, then shows the empty queue, the review of a
// purchase (the demo catalogue's albums), the queue with albums in every
// state, the toast, the settings page and each dialog in turn, and saves the
// window as DIR/<screen>.png. With --stay the window stays on that screen
// (to be read through the accessibility tree or tried by hand) until closed.
#include "linux/linux_plugins.h"

#include "demo_catalogue.h"

#include "core/app_localizations.h"
#include "core/registry.h"
#include "core/theme/theme_manager.h"
#include "core/ui/qml_dialogs.h"
#include "core/ui/qml_folder_picker.h"
#include "core/ui/qml_setup.h"
#include "core/ui/toasts.h"
#include "model/store/token.h"
#include "my_app.h"
#include "services/download/download_lists_service.h"
#include "services/download/purchase_intake.h"
#include "services/startup/startup_service.h"
#include "views/home/home_controller.h"

#include <QCommandLineParser>
#include <QCoroTimer>
#include <QDir>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QStandardPaths>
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

// The demo catalogue's purchases as the intake makes albums of them, covers
// read from the catalogue folder.
AlbumList demoPurchase(const QList<demo::DemoAlbum>& catalogue, const QString& folder, const QString& format) {
  QList<Token> tokens;
  for (const demo::DemoAlbum& album : catalogue)
    tokens << Token::fromJson(demo::tokenJson(album, QUrl::fromLocalFile(folder).toString()));
  return intake::buildAlbums(
      tokens, format, QStandardPaths::writableLocation(QStandardPaths::MusicLocation) + QStringLiteral("/Zembra"));
}

// A queue with an album in each state a user meets, the tracks of the running
// ones part way, two of them opened.
AlbumList queueInEveryState(const QList<demo::DemoAlbum>& catalogue, const QString& folder) {
  using PS = ProductState;
  const QList<PS> states{PS::downloading, PS::converting, PS::addingMetadata, PS::inprogress, PS::paused,
                         PS::pending,     PS::idle,       PS::error,          PS::finished,   PS::canceled};
  const QStringList formats{QStringLiteral("FLAC CD"), QStringLiteral("ALAC CD"), QStringLiteral("MP3"),
                            QStringLiteral("FLAC")};
  AlbumList queue;
  for (int i = 0; i < states.size(); ++i) {
    AlbumModelPtr album =
        demoPurchase({catalogue.at(i % catalogue.size())}, folder, formats.at(i % formats.size())).first();
    album->id += QStringLiteral("-%1").arg(i);
    album->currentState = states.at(i);
    album->isExpanded = i == 0 || i == 7;
    qint64 albumSize = 0;
    for (int t = 0; t < album->tracks.size(); ++t) albumSize += 40'000'000 + 3'000'000 * t;
    album->size = QString::number(albumSize);
    for (int t = 0; t < album->tracks.size(); ++t) {
      TrackModel& track = *album->tracks[t];
      const qint64 size = 40'000'000 + 3'000'000 * t;
      track.size = QString::number(size);
      switch (states.at(i)) {
        case PS::downloading:
        case PS::inprogress:
          // Some tracks done, one on its way, the rest to come.
          track.currentState = t < 2 ? PS::converted : t == 2 ? PS::downloading : PS::idle;
          track.bytesTotal = size;
          track.bytesReceived = t < 2 ? size : t == 2 ? size * 2 / 5 : 0;
          break;
        case PS::error:
          track.currentState = t == 1 ? PS::error : PS::converted;
          break;
        case PS::converting:
        case PS::addingMetadata:
          track.currentState = t == 0 ? states.at(i) : PS::converted;
          break;
        default:
          track.currentState = states.at(i);
      }
    }
    for (const auto& goodie : album->goodies)
      goodie->currentState = states.at(i) == PS::finished ? PS::finished : PS::idle;
    if (states.at(i) == PS::finished) album->outputFolder = QDir::homePath() + QStringLiteral("/Music/Zembra");
    queue << album;
  }
  return queue;
}

// The home page's controller, from its view.
HomeController* homeController(QQuickView& view) {
  auto* home = view.rootObject()->findChild<QQuickItem*>(QStringLiteral("homeView"));
  return home ? home->property("controller").value<HomeController*>() : nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  chooseSceneGraphBackend();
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
  const QCommandLineOption catalogueOption(
      QStringLiteral("catalogue"), QStringLiteral("Folder of the demo catalogue's pictures (made when missing)."),
      QStringLiteral("dir"));
  const QCommandLineOption stayOption(QStringLiteral("stay"), QStringLiteral("Screen to stay on."),
                                      QStringLiteral("screen"));
  const QCommandLineOption sizeOption(QStringLiteral("size"), QStringLiteral("Window size."), QStringLiteral("WxH"),
                                      QStringLiteral("1280x860"));
  parser.addOptions({out, language, country, themeOption, catalogueOption, stayOption, sizeOption});
  parser.addHelpOption();
  parser.process(app);
  const QString folder = parser.value(out);
  if (folder.isEmpty() || !QDir().mkpath(folder)) {
    std::fputs("--out DIR is needed\n", stderr);
    return 2;
  }

  const QString catalogueFolder = parser.isSet(catalogueOption)
                                      ? parser.value(catalogueOption)
                                      : QDir::temp().filePath(QStringLiteral("zembra-gallery-catalogue"));
  const QList<demo::DemoAlbum> catalogue = demo::demoAlbums(false);
  QString catalogueError;
  if (!demo::prepareFiles(catalogue, catalogueFolder, &catalogueError)) {
    std::fprintf(stderr, "The demo catalogue could not be made: %s\n", qPrintable(catalogueError));
    return 1;
  }

  // The registry outlives the window that shows its theme and toasts.
  Registry registry;
  QQuickView view;
  view.setFlags(view.flags() | Qt::FramelessWindowHint | Qt::Window);
  const QStringList size = parser.value(sizeOption).split(QLatin1Char('x'));
  view.setGeometry(60, 20, size.value(0).toInt() > 0 ? size.value(0).toInt() : 1280,
                   size.value(1).toInt() > 0 ? size.value(1).toInt() : 860);
  view.setTitle(QStringLiteral("Zembra Downloader"));
  host::registerLinuxPlugins(&view, nullptr);
  prepareQmlEngine(*view.engine(), registry);
  const auto applyLook = [&]() {
    AppLocalizations::instance().setLocale(parser.value(language), parser.value(country));
    registry.find<ThemeManager>().setTheme(parser.value(themeOption) == QLatin1String("dark") ? ThemeMode::dark
                                                                                              : ThemeMode::light);
  };
  applyLook();

  auto state = std::make_unique<MyAppState>(registry);
  registry.lazyPut<StartupService, HeldStartup>();
  view.setResizeMode(QQuickView::SizeRootObjectToView);
  view.setInitialProperties({{QStringLiteral("appState"), QVariant::fromValue(state.get())}});
  view.setSource(rootQmlUrl());
  view.show();

  int failures = 0;
  auto save = [&](const QString& name) {
    // The settings' load applies the stored (or the system's) language and
    // theme: the asked-for ones win again.
    applyLook();
    settle(700);
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    if (!view.grabWindow().save(path)) ++failures;
    std::fprintf(stdout, "%s\n", qPrintable(path));
    std::fflush(stdout);
    if (name == parser.value(stayOption)) app.exec();
  };

  save(QStringLiteral("splash"));
  HeldStartup::released = true;
  for (int i = 0; i < 100 && state->navigator()->currentRoute() != QLatin1String("/home"); ++i) settle(50);
  save(QStringLiteral("home"));

  // The review of a purchase: the two-disc hi-res album opened.
  auto& lists = registry.find<DownloadListsService>();
  HomeController* home = homeController(view);
  AlbumList review = demoPurchase(catalogue, catalogueFolder, QStringLiteral("FLAC CD"));
  lists.setAwaitingList(review);
  lists.refreshListCount();
  // The review keeps which lines the user opened itself.
  settle(300);
  if (auto* awaiting = view.rootObject()->findChild<QQuickItem*>(QStringLiteral("awaitingView"))) {
    QMetaObject::invokeMethod(awaiting, "setExpanded", Q_ARG(QVariant, review.first()->id), Q_ARG(QVariant, true));
  }
  save(QStringLiteral("awaiting"));
  lists.setAwaitingList({});
  lists.refreshListCount();
  settle(600);

  lists.setDownloadList(queueInEveryState(catalogue, catalogueFolder));
  lists.refreshListCount();
  save(QStringLiteral("queue"));
  // The rest of the states: the end of the list, the album in error opened.
  if (auto* list = view.rootObject()->findChild<QQuickItem*>(QStringLiteral("queueList"))) {
    for (const AlbumModelPtr& album : lists.downloadList())
      album->isExpanded = album->currentState == ProductState::error;
    lists.setDownloadList(AlbumList(lists.downloadList()));
    lists.refreshListCount();
    settle(600);
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    save(QStringLiteral("queue-end"));
    QMetaObject::invokeMethod(list, "positionViewAtBeginning");
  }
  //% "Info"
  //% "products added"
  Toasts& toasts = registry.find<Toasts>();
  toasts.show(qtTrId("toast_albums_added_info"), QStringLiteral("3 ") + qtTrId("toast_albums_added"), 5000);
  save(QStringLiteral("toast"));
  toasts.hide();
  if (home) {
    home->selectMenu(HomeController::SettingsMenu);
    save(QStringLiteral("settings"));
    // The download section, with its switches and the command field.
    if (auto* settings = view.rootObject()->findChild<QQuickItem*>(QStringLiteral("settingsView"))) {
      QMetaObject::invokeMethod(settings, "jumpTo", Q_ARG(QVariant, 2));
      save(QStringLiteral("settings-download"));
    }
    home->selectMenu(HomeController::DownloadsMenu);
    settle(600);
  }

  QmlDialogs& dialogs = *state->dialogs();
  const std::function<void()> openers[] = {
      [&] { (void)dialogs.showDownloadingError(); },
      [&] { (void)dialogs.showConnectionError(); },
      [&] { (void)dialogs.showFolderNotWritableError(QDir::homePath() + QStringLiteral("/Music/Zembra")); },
      [&] { (void)dialogs.showClearQueueDialog(); },
      [&] { dialogs.showDiskSpaceError(); },
      [&] { (void)dialogs.showUpdateDialog([]() -> QCoro::Task<> { co_return; }); },
      [&] { (void)dialogs.showQuitWhileDownloadingDialog(); },
  };
  const QString names[] = {QStringLiteral("dialog-downloading-error"),
                           QStringLiteral("dialog-connection-error"),
                           QStringLiteral("dialog-folder-not-writable"),
                           QStringLiteral("dialog-clear-queue"),
                           QStringLiteral("dialog-disk-space"),
                           QStringLiteral("dialog-update"),
                           QStringLiteral("dialog-quit-while-downloading")};
  for (int i = 0; i < int(std::size(names)); ++i) {
    openers[i]();
    save(names[i]);
    for (DialogRequest* request : dialogs.openDialogs()) request->answer(false);
    if (!dialogs.openDialogs().isEmpty()) dialogs.openDialogs().first()->answer(true);
    settle(300);
  }

  // The folder chooser (Qt's own, in the window), as BROWSE opens it.
  {
    QmlFolderPicker* picker = state->folderPicker();
    auto pick = picker->pick(qtTrId("home_pref_folder"), QDir::homePath());
    save(QStringLiteral("folder-picker"));
    picker->reject();
    settle(300);
  }
  view.setSource(QUrl());
  state.reset();
  return failures == 0 ? 0 : 1;
}
