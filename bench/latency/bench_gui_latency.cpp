// How late the GUI thread answers while the download queue on screen takes a
// whole purchase (download, copy or conversion, tags, covers, booklet): a 10 ms
// timer on the GUI thread records how much later than due each tick comes.
// Destinations: a slow share (the FUSE passthrough of the tests, every write
// call slowed, no hard links) against an ordinary folder on the same disk, in
// the same run, alternating which goes first. Each download has a fresh
// profile and output folder; the demo store (another process) serves the
// files at a store-like speed.
//
//   ZEMBRA_STORE_API=... bench_gui_latency [--runs 1] [--token demo-album] [--write-delay 100]
//
// bench/latency/run.sh starts the demo store and runs it.

#include "common/qt_plugins.h"
#include "slow_share.h"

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

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace zd;

namespace {

// Each download gets its own registry, services, controller and QML window, all living inside
// downloadOnce. The purchase is queued first, then the window is shown and left to settle, and
// only then does TickWatch start, so the figures cover the download and not the start-up.
// figuresOf condenses the recorded lateness, and main pairs one share run with one folder run to
// form the ratios. The watch depends on the GUI thread's event loop, which the waits keep running.
constexpr int kTickMs = 10;

// Lateness of each tick of a 10 ms timer on this thread, in milliseconds.
class TickWatch {
 public:
  TickWatch() {
    // Qt's default coarse timers may move a tick by some percent of the interval, which would show
    // up as lateness.
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(kTickMs);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      const qint64 now = m_clock.nsecsElapsed();
      // Lateness is counted from the previous tick, not from a fixed schedule, so one freeze is
      // recorded once. A tick 260 ms after the last gives 250, and the next, 10 ms later, gives 0.
      // Ticks that come early count as 0.
      m_lateness.push_back(std::max(0.0, double(now - m_last) / 1e6 - kTickMs));
      m_last = now;
    });
  }
  void start() {
    m_lateness.clear();
    m_clock.start();
    // The clock restarts at zero with it, so the first tick is measured from this call.
    m_last = 0;
    m_timer.start();
  }
  std::vector<double> stop() {
    m_timer.stop();
    return m_lateness;
  }

 private:
  QTimer m_timer;
  QElapsedTimer m_clock;
  qint64 m_last = 0;
  std::vector<double> m_lateness;
};

// The times are in milliseconds, except frozenSeconds. Without any ticks all fields stay 0.
struct Figures {
  double median = 0, p95 = 0, p99 = 0, longest = 0, frozenSeconds = 0;
  int over100 = 0;
  size_t ticks = 0;
};

Figures figuresOf(std::vector<double> lateness) {
  Figures f;
  // Needed before the percentiles: size() - 1 would wrap around for an empty vector.
  if (lateness.empty()) return f;
  std::sort(lateness.begin(), lateness.end());
  // Picks the nearest recorded value without interpolating. With 200 ticks the 99th percentile is
  // index 197, from 0.99 * 199 + 0.5 = 197.51 cut to a whole number.
  const auto at = [&](double q) { return lateness[size_t(q * double(lateness.size() - 1) + 0.5)]; };
  f.median = at(0.5);
  f.p95 = at(0.95);
  f.p99 = at(0.99);
  f.longest = lateness.back();
  f.ticks = lateness.size();
  // Adds the full lateness of such a tick, not just the part above 100 ms: ticks of 250 and 150 ms
  // give a count of 2 and 0.4 s.
  for (double l : lateness)
    if (l > 100) ++f.over100, f.frozenSeconds += l / 1e3;
  return f;
}

struct Run {
  Figures figures;
  double wallSeconds = 0;
  qint64 bytes = 0;
  // Starts as false, so each early return of downloadOnce reports a failed run.
  bool ok = false;
};

Run downloadOnce(const QString& token, const QString& destination) {
  QTemporaryDir profile;
  // Set before the services are registered: from here on Qt's standard data and config locations
  // lie in this run's profile.
  qputenv("XDG_DATA_HOME", profile.filePath(QStringLiteral("data")).toUtf8());
  qputenv("XDG_CONFIG_HOME", profile.filePath(QStringLiteral("config")).toUtf8());
  QDir().mkpath(destination);

  Run run;
  Registry registry;
  ServicesBindings::dependencies(registry);
  if (!bench::queuePurchase(registry, token, destination)) return run;
  auto& lists = registry.find<DownloadListsService>();
  auto& queue = registry.find<DownloadQueueService>();

  DownloadsController controller(registry.find<DownloadListsService>(), registry.find<DownloadQueueService>(),
                                 registry.find<ListEditingService>(), registry.find<DatabaseService>(),
                                 registry.find<Dialogs>());
  // Declared after the controller and the registry, so it is destroyed before them; its QML holds
  // a plain pointer to the controller.
  QQuickView view;
  view.setGeometry(40, 20, 1280, 860);
  prepareQmlEngine(*view.engine(), registry);
  registry.find<ThemeManager>().setTheme(ThemeMode::light);
  view.setResizeMode(QQuickView::SizeRootObjectToView);
  // Has to come before setSource, since initial properties are applied while the root object is
  // created.
  view.setInitialProperties({{QStringLiteral("controller"), QVariant::fromValue(&controller)}});
  view.setSource(moduleQmlUrl(QStringLiteral("views/downloads/DownloadsView.qml")));
  if (view.status() != QQuickView::Ready) return run;
  view.show();
  // The condition never holds, so this runs events up to its limit and lets the window open before
  // the watch starts.
  bench::spin([] { return false; }, 500);

  TickWatch watch;
  QElapsedTimer wall;
  wall.start();
  watch.start();
  // The watch is already running, so the start of the queue is measured too. waitFor runs an event
  // loop, in which the ticks keep coming.
  QCoro::waitFor(queue.downloadProducts());
  // An album in error counts as ended, otherwise one failure would hold the wait until its limit.
  // The queue must also have no active work left.
  const auto finished = [&] {
    for (const AlbumModelPtr& album : lists.downloadList())
      if (album->currentState != ProductState::finished && album->currentState != ProductState::error) return false;
    return !queue.hasActiveWork();
  };
  bench::spin(finished, 900000);
  run.figures = figuresOf(watch.stop());
  run.wallSeconds = double(wall.elapsed()) / 1e3;
  for (const AlbumModelPtr& album : lists.downloadList())
    for (const auto& track : album->tracks) run.bytes += track->bytesReceived;
  // Asked again because the spin may also have ended on its limit. The byte check rejects an empty
  // list, for which the loop over albums finds nothing unfinished.
  run.ok = finished() && run.bytes > 0;
  // Stricter than the wait: an album that ended in error ends the waiting but spoils the run.
  for (const AlbumModelPtr& album : lists.downloadList())
    if (album->currentState != ProductState::finished) run.ok = false;
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  chooseSceneGraphBackend();
  qputenv("ZEMBRA_ANALYTICS_TOKEN", "");
  qputenv("ZEMBRA_ERROR_DSN", "");
  QGuiApplication app(argc, argv);
  QCommandLineParser parser;
  const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Runs of each destination."),
                                      QStringLiteral("n"), QStringLiteral("1"));
  const QCommandLineOption tokenOption(QStringLiteral("token"), QStringLiteral("Purchase token."),
                                       QStringLiteral("token"), QStringLiteral("demo-album"));
  const QCommandLineOption delayOption(QStringLiteral("write-delay"),
                                       QStringLiteral("Milliseconds every write call on the share takes."),
                                       QStringLiteral("ms"), QStringLiteral("100"));
  parser.addOptions({runsOption, tokenOption, delayOption});
  parser.process(app);
  // Zero, negative or non-numeric input becomes one run, which keeps the ratio vectors filled for
  // the medians below.
  const int runs = std::max(1, parser.value(runsOption).toInt());
  const int delay = parser.value(delayOption).toInt();
  platform::PluginRegistry::instance().registerPlugin(std::make_shared<host::QtFfmpegRunner>());

  std::printf(
      "run,destination,MiB,wall_s,ticks,median_ms,p95_ms,p99_ms,longest_ms,ticks_over_100ms,frozen_over_100ms_s\n");
  std::vector<double> p99Ratios, longestRatios;
  for (int i = 0; i < runs; ++i) {
    Figures byMode[2];
    for (int k = 0; k < 2; ++k) {
      // Run 0 starts with the share, run 1 with the ordinary folder, and so on.
      const bool onShare = (i + k) % 2 == 0;
      // Created in both passes but mounted only for the share. It outlives downloadOnce, so the
      // services are gone before the share is.
      test::SlowShare share({.writeDelayMs = delay, .linkErrno = QStringLiteral("EROFS")});
      QTemporaryDir folder;
      QString destination = folder.filePath(QStringLiteral("Music"));
      if (onShare) {
        if (!share.mount()) {
          std::fprintf(stderr, "The slow share could not be mounted: %s\n", qPrintable(share.why()));
          // A separate exit code tells a machine where the share is unavailable from a mount that
          // failed.
          return share.unavailable() ? 77 : 1;
        }
        destination = share.path() + QStringLiteral("/Music");
      }
      const Run r = downloadOnce(parser.value(tokenOption), destination);
      const QString name =
          onShare ? QStringLiteral("slow share (%1 ms per write)").arg(delay) : QStringLiteral("ordinary folder");
      if (!r.ok) {
        std::fprintf(stderr, "run %d (%s) did not finish\n", i, qPrintable(name));
        return 1;
      }
      const Figures& f = r.figures;
      // Slot 0 is the share and slot 1 the folder, whichever ran first.
      byMode[onShare ? 0 : 1] = f;
      std::printf("%d,%s,%.1f,%.1f,%zu,%.1f,%.1f,%.1f,%.0f,%d,%.1f\n", i, qPrintable(name),
                  double(r.bytes) / (1024.0 * 1024), r.wallSeconds, f.ticks, f.median, f.p95, f.p99, f.longest,
                  f.over100, f.frozenSeconds);
      std::fflush(stdout);
    }
    // The floor of 0.1 ms avoids a division by zero when the folder run had no late ticks: 42 ms
    // against 0 gives 420.
    p99Ratios.push_back(byMode[0].p99 / std::max(0.1, byMode[1].p99));
    longestRatios.push_back(byMode[0].longest / std::max(0.1, byMode[1].longest));
  }
  std::sort(p99Ratios.begin(), p99Ratios.end());
  std::sort(longestRatios.begin(), longestRatios.end());
  // With an even number of runs this takes the upper of the two middle ratios.
  std::printf("median ratio slow share / ordinary folder: 99th percentile %.1f, longest %.1f\n",
              p99Ratios[p99Ratios.size() / 2], longestRatios[longestRatios.size() / 2]);
  // The targets are printed for the reader only; the exit code does not depend on them.
  std::printf("targets on the slow share: 99th percentile <= 50 ms, longest <= 100 ms\n");
  return 0;
}
