// Scrolling the download queue with 1,000 albums of 12 tracks against a bare
// ListView of 1,000 one-line text rows, in the same window, the same way:
// every frame moves the list by the same number of pixels, from the top to
// the end. A frame's time runs from the moment animations advance (where the
// list is moved) to the moment its picture is shown, so it holds the
// delegates made, the polish, the synchronisation and the drawing.
//
//   bench_queue_scroll [--rounds 3] [--step 40] [--download URL [--parallel 5]]
//
// Prints, per round and list (queue collapsed, queue with every tenth album
// opened, bare list), the frame count, the median, the 95th percentile, the
// longest frame in milliseconds and the frames of 50 ms or more, then the
// ratio of the 95th percentiles. With --download, the download service's own
// manager fetches URL over and over, `--parallel` at a time, for as long as
// the program runs (bench/screens/run-scroll-downloading.sh serves a large
// file from nginx on 127.0.0.1 for it).

#include "core/download_manager/download_manager.h"
#include "core/registry.h"
#include "core/theme/theme_manager.h"
#include "core/ui/dialogs.h"
#include "core/ui/qml_setup.h"
#include "services/database/database_service.h"
#include "services/download/download_lists_service.h"
#include "services/download/download_queue_service.h"
#include "services/download/list_editing_service.h"
#include "services/download/purchase_intake.h"
#include "services/services_bindings.h"
#include "store_fixtures.h"
#include "views/downloads/downloads_controller.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace zd;

namespace {

struct Figures {
  size_t frames = 0;
  double median = 0, p95 = 0, longest = 0;
  size_t over50 = 0;
};

Figures figuresOf(std::vector<double> times) {
  Figures f;
  if (times.empty()) return f;
  std::sort(times.begin(), times.end());
  f.frames = times.size();
  f.median = times[times.size() / 2];
  f.p95 = times[std::min(times.size() - 1, size_t(double(times.size()) * 0.95))];
  f.longest = times.back();
  f.over50 = size_t(std::count_if(times.begin(), times.end(), [](double t) { return t >= 50; }));
  return f;
}

// Scrolls the list from the top to the end by `step` pixels a frame; the
// time of each frame in milliseconds.
std::vector<double> scroll(QQuickView& view, QQuickItem* list, double step) {
  QMetaObject::invokeMethod(list, "positionViewAtBeginning");
  QEventLoop settle;
  QTimer::singleShot(300, &settle, &QEventLoop::quit);
  settle.exec();

  std::vector<double> times;
  QElapsedTimer clock;
  bool moving = false;
  QEventLoop loop;
  const auto animating = QObject::connect(&view, &QQuickWindow::afterAnimating, &view, [&]() {
    const double y = list->property("contentY").toDouble();
    const double end =
        list->property("contentHeight").toDouble() - list->height() + list->property("originY").toDouble();
    if (y >= end) {
      loop.quit();
      return;
    }
    list->setProperty("contentY", std::min(end, y + step));
    clock.start();
    moving = true;
  });
  const auto swapped = QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&]() {
    if (moving) times.push_back(double(clock.nsecsElapsed()) / 1e6);
    moving = false;
    view.update();  // the next frame at once
  });
  view.update();
  loop.exec();
  QObject::disconnect(animating);
  QObject::disconnect(swapped);
  return times;
}

}  // namespace

int main(int argc, char** argv) {
  // A throw-away profile: the services must not read or write a real one.
  QTemporaryDir profile;
  qputenv("XDG_DATA_HOME", profile.filePath(QStringLiteral("data")).toUtf8());
  qputenv("XDG_CONFIG_HOME", profile.filePath(QStringLiteral("config")).toUtf8());
  qputenv("ZEMBRA_ANALYTICS_TOKEN", "");
  chooseSceneGraphBackend();
  QGuiApplication app(argc, argv);
  QCommandLineParser parser;
  const QCommandLineOption roundsOption(QStringLiteral("rounds"), QStringLiteral("Rounds."), QStringLiteral("n"),
                                        QStringLiteral("3"));
  const QCommandLineOption stepOption(QStringLiteral("step"), QStringLiteral("Pixels a frame."), QStringLiteral("px"),
                                      QStringLiteral("40"));
  const QCommandLineOption downloadOption(QStringLiteral("download"), QStringLiteral("A file to download meanwhile."),
                                          QStringLiteral("url"));
  const QCommandLineOption parallelOption(QStringLiteral("parallel"), QStringLiteral("Downloads at a time."),
                                          QStringLiteral("n"), QStringLiteral("5"));
  parser.addOptions({roundsOption, stepOption, downloadOption, parallelOption});
  parser.process(app);
  const int rounds = std::max(1, parser.value(roundsOption).toInt());
  const double step = std::max(1.0, parser.value(stepOption).toDouble());

  // Covers: 40 different small pictures, as a queue of many albums shows.
  const QString covers = profile.filePath(QStringLiteral("covers"));
  QDir().mkpath(covers);
  for (int i = 0; i < 40; ++i) {
    QImage picture(300, 300, QImage::Format_RGB32);
    picture.fill(QColor::fromHsv(i * 9, 160, 200));
    picture.save(QStringLiteral("%1/%2.jpg").arg(covers).arg(i));
  }

  Registry registry;
  ServicesBindings::dependencies(registry);
  auto& lists = registry.find<DownloadListsService>();
  registry.find<DownloadQueueService>();  // its limit first: the download option sets its own
  AlbumList albums =
      intake::buildAlbums({Token::fromJson(test::fixtures::tokenJson(
                              QStringLiteral("bench"), 1000, 12, QStringLiteral("https://cdn.zembra.example/signed")))},
                          QStringLiteral("FLAC"), profile.filePath(QStringLiteral("Music")));
  const QList<ProductState> states{ProductState::finished, ProductState::idle, ProductState::error,
                                   ProductState::inprogress, ProductState::paused};
  for (int i = 0; i < albums.size(); ++i) {
    AlbumModel& album = *albums[i];
    album.cover = QUrl::fromLocalFile(QStringLiteral("%1/%2.jpg").arg(covers).arg(i % 40)).toString();
    album.currentState = states[i % states.size()];
    album.size = QString::number(12 * 48213377LL);
    for (const auto& track : album.tracks) {
      track->size = QStringLiteral("48213377");
      track->currentState =
          album.currentState == ProductState::inprogress ? ProductState::converted : album.currentState;
    }
  }

  // Downloads that never end: each finished file is deleted and fetched again.
  qint64 downloadedBytes = 0;
  QElapsedTimer downloadClock;
  if (parser.isSet(downloadOption)) {
    auto& manager = registry.find<DownloadManager>();
    const int parallel = std::max(1, parser.value(parallelOption).toInt());
    manager.setMaxConcurrentDownloads(parallel);
    const QString folder = profile.filePath(QStringLiteral("downloads"));
    QDir().mkpath(folder);
    manager.taskStream().listen(&app, [&app, &manager, &downloadedBytes](const DownloadManager::TaskPtr& task) {
      const DownloadJob job = task->job();
      QObject::connect(task.get(), &DownloadTask::stateChanged, &app,
                       [&manager, &downloadedBytes, job](DownloadState s) {
                         if (s != DownloadState::finished && s != DownloadState::failed) return;
                         if (s == DownloadState::finished) downloadedBytes += QFileInfo(job.savePath).size();
                         QFile::remove(job.savePath);
                         manager.addJob(job);
                       });
    });
    for (int i = 0; i < parallel; ++i) {
      manager.addJob(DownloadJob{parser.value(downloadOption), QStringLiteral("%1/file%2.bin").arg(folder).arg(i),
                                 DownloadType::goodie, nullptr, QString::number(i)});
    }
    downloadClock.start();
  }

  // Made before the window, so that it goes after it.
  DownloadsController controller(registry.find<DownloadListsService>(), registry.find<DownloadQueueService>(),
                                 registry.find<ListEditingService>(), registry.find<DatabaseService>(),
                                 registry.find<Dialogs>());
  QQuickView view;
  view.setGeometry(40, 20, 1280, 860);
  prepareQmlEngine(*view.engine(), registry);
  registry.find<ThemeManager>().setTheme(ThemeMode::light);
  view.setResizeMode(QQuickView::SizeRootObjectToView);
  view.setInitialProperties({{QStringLiteral("controller"), QVariant::fromValue(&controller)}});
  view.setSource(moduleQmlUrl(QStringLiteral("views/downloads/DownloadsView.qml")));
  if (view.status() != QQuickView::Ready) {
    std::fputs("The queue view did not load.\n", stderr);
    return 1;
  }
  view.show();

  // The peer: a bare list of one-line text rows, in a window of the same size.
  QQuickView bare;
  bare.setGeometry(40, 20, 1280, 860);
  bare.setResizeMode(QQuickView::SizeRootObjectToView);
  QQmlComponent bareList(bare.engine());
  bareList.setData(R"(
    import QtQuick
    ListView {
        objectName: "bareList"
        model: 1000
        delegate: Text { required property int index; width: ListView.view.width; height: 40
                         verticalAlignment: Text.AlignVCenter; text: "Row " + index }
    })",
                   QUrl());

  std::printf("round,list,frames,median_ms,p95_ms,longest_ms,frames_over_50ms\n");
  std::vector<double> ratiosCollapsed, ratiosOpened;
  for (int round = 0; round < rounds; ++round) {
    // The queue, all lines closed, then every tenth album opened.
    for (const auto& album : albums) album->isExpanded = false;
    lists.setDownloadList(albums);
    lists.refreshListCount();
    auto* list = view.rootObject()->findChild<QQuickItem*>(QStringLiteral("queueList"));
    if (!list) return 1;
    const Figures collapsed = figuresOf(scroll(view, list, step));
    for (int i = 0; i < albums.size(); i += 10) albums[i]->isExpanded = true;
    lists.setDownloadList(AlbumList(albums));
    lists.refreshListCount();
    const Figures opened = figuresOf(scroll(view, list, step));

    view.hide();
    auto* bareRoot = qobject_cast<QQuickItem*>(bareList.create());
    if (!bareRoot) {
      std::fputs(qPrintable(bareList.errorString()), stderr);
      return 1;
    }
    bareRoot->setParentItem(bare.contentItem());
    bareRoot->setSize(bare.contentItem()->size());
    bare.show();
    const Figures peer = figuresOf(scroll(bare, bareRoot, step));
    bare.hide();
    delete bareRoot;
    view.show();

    for (const auto& [name, f] : {std::pair{"queue collapsed", collapsed}, std::pair{"queue every tenth open", opened},
                                  std::pair{"bare ListView", peer}})
      std::printf("%d,%s,%zu,%.2f,%.2f,%.2f,%zu\n", round, name, f.frames, f.median, f.p95, f.longest, f.over50);
    ratiosCollapsed.push_back(collapsed.p95 / peer.p95);
    ratiosOpened.push_back(opened.p95 / peer.p95);
    std::fflush(stdout);
  }
  std::sort(ratiosCollapsed.begin(), ratiosCollapsed.end());
  std::sort(ratiosOpened.begin(), ratiosOpened.end());
  std::printf("median p95 ratio queue/bare: collapsed %.2f, every tenth open %.2f\n",
              ratiosCollapsed[ratiosCollapsed.size() / 2], ratiosOpened[ratiosOpened.size() / 2]);
  if (downloadClock.isValid()) {
    std::printf("downloaded meanwhile: %.2f GiB in %.1f s (%.2f GiB/s)\n", double(downloadedBytes) / (1 << 30),
                double(downloadClock.elapsed()) / 1000.0,
                double(downloadedBytes) / (1 << 30) / (double(downloadClock.elapsed()) / 1000.0));
  }
  return 0;
}
