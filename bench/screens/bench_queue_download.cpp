// The main thread's CPU time per GiB while a purchase downloads with five
// downloads at a time: with the download queue on screen (album progress
// bars, the speed and time left live) against the same purchase without a
// window (the services alone, as the headless mode runs them). Runs
// alternate; each has a fresh profile and output folder. The demo store
// (another process) serves the files, so the server costs this thread
// nothing; conversion and tagging run in child processes.
//
//   ZEMBRA_STORE_API=... bench_queue_download [--runs 3] [--token demo-bench]
//
// bench/screens/run-download.sh starts the demo store and runs it.

#include "common/qt_plugins.h"

#include "core/registry.h"
#include "core/theme/theme_manager.h"
#include "core/ui/dialogs.h"
#include "core/ui/qml_setup.h"
#include "platform/plugin_registry.h"
#include "queue_purchase.h"
#include "services/database/database_service.h"
#include "services/download/download_lists_service.h"
#include "services/download/download_queue_service.h"
#include "services/download/list_editing_service.h"
#include "services/services_bindings.h"
#include "spin.h"
#include "views/downloads/downloads_controller.h"

#include <QCommandLineParser>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace zd;

namespace {

// Measures the CPU time of the calling thread alone, so worker threads and child processes stay
// out of the figure. downloadOnce reads it around the download, after the purchase is queued and
// any window has settled, and waits in an event loop on that same thread. The two modes differ
// only in whether a controller and a view exist. main divides the CPU time by the data received
// and compares the modes within each run.
double threadCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  const auto s = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return s(usage.ru_utime) + s(usage.ru_stime);
}

struct Run {
  double cpuSeconds = 0;
  double wallSeconds = 0;
  qint64 bytes = 0;
  bool ok = false;
};

Run downloadOnce(const QString& token, bool withWindow) {
  QTemporaryDir profile;
  qputenv("XDG_DATA_HOME", profile.filePath(QStringLiteral("data")).toUtf8());
  qputenv("XDG_CONFIG_HOME", profile.filePath(QStringLiteral("config")).toUtf8());
  // Lies inside the profile, so the downloaded files disappear with it when the function returns.
  const QString music = profile.filePath(QStringLiteral("Music"));
  QDir().mkpath(music);

  Run run;
  Registry registry;
  ServicesBindings::dependencies(registry);
  if (!bench::queuePurchase(registry, token, music)) return run;
  auto& lists = registry.find<DownloadListsService>();
  auto& queue = registry.find<DownloadQueueService>();

  // Both pointers stay null without a window, while the services and the timed part below are the
  // same in either mode.
  std::unique_ptr<DownloadsController> controller;
  std::unique_ptr<QQuickView> view;
  if (withWindow) {
    controller = std::make_unique<DownloadsController>(
        registry.find<DownloadListsService>(), registry.find<DownloadQueueService>(),
        registry.find<ListEditingService>(), registry.find<DatabaseService>(), registry.find<Dialogs>());
    view = std::make_unique<QQuickView>();
    view->setGeometry(40, 20, 1280, 860);
    prepareQmlEngine(*view->engine(), registry);
    registry.find<ThemeManager>().setTheme(ThemeMode::light);
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    // Initial properties take effect while setSource creates the root object, so they must be set
    // before it. QML only borrows the controller, which stays owned here.
    view->setInitialProperties({{QStringLiteral("controller"), QVariant::fromValue(controller.get())}});
    view->setSource(moduleQmlUrl(QStringLiteral("views/downloads/DownloadsView.qml")));
    if (view->status() != QQuickView::Ready) return run;
    view->show();
    // Never satisfied, so it lasts until its limit. Opening the window is thereby paid for before
    // the CPU clock is read.
    bench::spin([] { return false; }, 500);
  }

  QElapsedTimer wall;
  wall.start();
  // Read after the window is up, so loading the QML is not charged to the download.
  const double cpu0 = threadCpuSeconds();
  // Runs an event loop on this thread until the task completes, so work done here for the services
  // counts in both modes.
  QCoro::waitFor(queue.downloadProducts());
  // Albums in error also end the wait; whether the run is valid is decided afterwards.
  const auto finished = [&] {
    for (const AlbumModelPtr& album : lists.downloadList())
      if (album->currentState != ProductState::finished && album->currentState != ProductState::error) return false;
    return !queue.hasActiveWork();
  };
  bench::spin(finished, 600000);
  // Taken straight after the wait, so neither the sums below nor closing the window is included.
  run.cpuSeconds = threadCpuSeconds() - cpu0;
  run.wallSeconds = double(wall.elapsed()) / 1e3;
  for (const AlbumModelPtr& album : lists.downloadList())
    for (const auto& track : album->tracks) run.bytes += track->bytesReceived;
  // The spin can also end on its limit, so the condition is checked again. Requiring some bytes
  // also keeps main from dividing by zero.
  run.ok = finished() && run.bytes > 0;
  for (const AlbumModelPtr& album : lists.downloadList())
    if (album->currentState != ProductState::finished) run.ok = false;
  // The view goes first because its QML still points to the controller. Both go before the
  // registry, whose services the controller was given.
  view.reset();
  controller.reset();
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  chooseSceneGraphBackend();
  qputenv("ZEMBRA_ANALYTICS_TOKEN", "");
  qputenv("ZEMBRA_ERROR_DSN", "");
  QGuiApplication app(argc, argv);
  QCommandLineParser parser;
  const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Runs of each."), QStringLiteral("n"),
                                      QStringLiteral("3"));
  const QCommandLineOption tokenOption(QStringLiteral("token"), QStringLiteral("Purchase token."),
                                       QStringLiteral("token"), QStringLiteral("demo-bench"));
  parser.addOptions({runsOption, tokenOption});
  parser.process(app);
  // Anything that does not read as a positive number becomes 1, so there is at least one ratio to
  // print.
  const int runs = std::max(1, parser.value(runsOption).toInt());
  platform::PluginRegistry::instance().registerPlugin(std::make_shared<host::QtFfmpegRunner>());

  std::printf("run,mode,MiB,wall_s,main_thread_cpu_s,cpu_s_per_GiB\n");
  std::vector<double> ratios;
  for (int i = 0; i < runs; ++i) {
    double perGiB[2] = {0, 0};
    // Who goes first alternates.
    for (int k = 0; k < 2; ++k) {
      // The window goes first in even runs and second in odd ones.
      const bool withWindow = (i + k) % 2 == 0;
      const Run r = downloadOnce(parser.value(tokenOption), withWindow);
      if (!r.ok) {
        std::fprintf(stderr, "run %d (%s) did not finish\n", i, withWindow ? "window" : "no window");
        // One failed download ends the bench, since its run would lack one half of the ratio.
        return 1;
      }
      const double gib = double(r.bytes) / (1024.0 * 1024 * 1024);
      // Slot 0 holds the window, slot 1 the run without one. For example, 3 s of CPU time for 1.5
      // GiB gives 2 s per GiB.
      perGiB[withWindow ? 0 : 1] = r.cpuSeconds / gib;
      std::printf("%d,%s,%.1f,%.2f,%.3f,%.3f\n", i, withWindow ? "queue on screen" : "no window",
                  double(r.bytes) / (1024.0 * 1024), r.wallSeconds, r.cpuSeconds, r.cpuSeconds / gib);
      // Each row is out before the next download starts, even when stdout is a pipe or a file.
      std::fflush(stdout);
    }
    // Both values come from the same run, so slow changes of the machine affect them alike. A
    // result of 1.5 means the window costs half as much again.
    ratios.push_back(perGiB[0] / perGiB[1]);
  }
  std::sort(ratios.begin(), ratios.end());
  // Three runs give the middle ratio; four give the third smallest, the upper of the middle two.
  std::printf("median ratio of main-thread CPU per GiB, queue on screen / no window: %.2f\n",
              ratios[ratios.size() / 2]);
  return 0;
}
