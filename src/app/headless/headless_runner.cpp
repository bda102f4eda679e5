#include "headless/headless_runner.h"

#include "core/async.h"
#include "core/key_value_store.h"
#include "core/logger.h"
#include "core/registry.h"
#include "core/ui/dialogs.h"
#include "platform/folder_paths.h"
#include "platform/plugin_registry.h"
#include "services/analytics/analitycs_service.h"
#include "services/database/database_service.h"
#include "services/download/download_service.h"
#include "services/download/state_rules.h"
#include "views/splash/splash_controller.h"

#include <QAbstractListModel>
#include <QCoroTimer>
#include <QPointer>
#include <QTimer>

#include <unistd.h>

namespace zd {

namespace {

Logger& log() { return getLogger(QStringLiteral("Headless")); }

bool terminalIsLive(FILE* err) { return ::isatty(::fileno(err)) == 1 && qgetenv("TERM") != "dumb"; }

}  // namespace

HeadlessRunner::HeadlessRunner(Registry& registry, LaunchOptions options, FILE* out, FILE* err, QObject* parent)
    : QObject(parent),
      m_registry(registry),
      m_options(std::move(options)),
      m_out(out),
      m_display(std::make_unique<ProgressDisplay>(err, terminalIsLive(err))) {
  // Warnings and errors still reach the terminal, above the progress block.
  ProgressDisplay* display = m_display.get();
  m_logListener = rootLogger::addListener([display](const LogRecord& record) {
    if (record.level < Level::warning) return;
    QString line =
        levelName(record.level) + QLatin1Char(' ') + record.loggerName + QStringLiteral(" - ") + record.message;
    // Records whose message is their error's own text show it once.
    if (record.error && !record.message.contains(record.error->text)) line += QStringLiteral(": ") + record.error->text;
    display->message(line);
  });
  m_sinceChange.start();
}

HeadlessRunner::~HeadlessRunner() { rootLogger::removeListener(m_logListener); }

void HeadlessRunner::start() { fireAndForget(_runAndFinish(), QStringLiteral("headless run")); }

QCoro::Task<> HeadlessRunner::_runAndFinish() {
  QPointer<HeadlessRunner> self(this);
  int code = kStartupFailed;
  m_running = true;
  try {
    code = co_await run();
  } catch (const std::exception& e) {
    log().severe(QStringLiteral("The headless run failed"), LogError::from(e));
    code = kAlbumFailed;
  }
  if (!self) co_return;
  m_running = false;
  _finish(code);
}

void HeadlessRunner::_finish(int code) {
  if (m_finished) return;
  m_finished = true;
  m_display->finish();
  Q_EMIT finished(code);
}

QCoro::Task<int> HeadlessRunner::run() {
  QPointer<HeadlessRunner> self(this);
  if (const auto code = co_await _startup()) co_return *code;
  if (!self || m_interruptedWith) co_return kInterrupted;

  DownloadService& download = m_registry.find<DownloadService>();
  if (m_options.link && download.awaitingList().isEmpty()) {
    m_display->message(QStringLiteral("The purchase could not be resolved."));
    co_return kUnresolved;
  }
  if (const auto code = co_await _addToQueue(download)) co_return *code;
  if (!self || m_interruptedWith) co_return kInterrupted;

  if (m_options.parallel) co_await download.updateConcurrentDl(*m_options.parallel);
  // The albums of the history that will start run with those of the link.
  for (const AlbumModelPtr& album : download.downloadList())
    if (rules::isStartable(album->currentState) && !m_worked.contains(album->id)) m_worked << album->id;
  if (m_worked.isEmpty()) {
    m_display->message(QStringLiteral("Nothing to download."));
    co_return kAllFinished;
  }

  // Line by line, every change shows as it happens; the live block is redrawn by the watch.
  if (!m_display->isLive()) {
    auto show = [this, &download]() { m_display->update(_workedAlbums(download)); };
    connect(&download, &DownloadService::downloadListChanged, this, show);
    connect(&download, &DownloadService::countsChanged, this, show);
    if (QAbstractListModel* model = download.downloadListModel()) {
      connect(model, &QAbstractItemModel::dataChanged, this, show);
      connect(model, &QAbstractItemModel::rowsInserted, this, show);
    }
  }
  // For the benchmark: how long the event loop was ever kept from a 10 ms timer.
  std::unique_ptr<QTimer> probe;
  QElapsedTimer sinceTick;
  if (qEnvironmentVariableIsSet("ZEMBRA_MEASURE_LOOP")) {
    probe = std::make_unique<QTimer>();
    probe->setInterval(10);
    probe->setTimerType(Qt::PreciseTimer);
    sinceTick.start();
    connect(probe.get(), &QTimer::timeout, this,
            [this, &sinceTick]() { m_longestGapMs = std::max(m_longestGapMs, sinceTick.restart()); });
    probe->start();
  }
  fireAndForget(_queueDownloads(download), QStringLiteral("downloadProducts"));
  co_await _watch(download);
  if (probe) {
    probe.reset();
    if (self) m_display->message(QStringLiteral("Longest event-loop gap: %1 ms").arg(m_longestGapMs));
  }
  if (!self || m_interruptedWith) co_return kInterrupted;

  co_await download.saveHistory();
  if (!self) co_return kInterrupted;
  m_display->update(_workedAlbums(download));
  m_display->finish();
  bool allFinished = true;
  for (const AlbumModelPtr& album : _workedAlbums(download)) {
    if (album->currentState != ProductState::finished) allFinished = false;
    const QByteArray line = (productStateName(album->currentState) + QLatin1Char('\t') + album->title +
                             QLatin1Char('\t') + album->outputFolder.value_or(QStringLiteral("-")) + QLatin1Char('\n'))
                                .toUtf8();
    std::fwrite(line.constData(), 1, size_t(line.size()), m_out);
  }
  std::fflush(m_out);
  co_return allFinished ? kAllFinished : kAlbumFailed;
}

QCoro::Task<std::optional<int>> HeadlessRunner::_startup() {
  std::optional<int> exitCode;
  try {
    SplashController splash(m_registry);
    splash.goHome = []() {};
    splash.exitApplication = [&exitCode](int status) { exitCode = status; };
    co_await splash.startupCheck();
  } catch (const std::exception& e) {
    log().severe(QStringLiteral("Start-up failed"), LogError::from(e));
    exitCode = kStartupFailed;
  }
  co_return exitCode;
}

// What "Add to queue" on the awaiting screen does, with the choices of the options.
QCoro::Task<std::optional<int>> HeadlessRunner::_addToQueue(DownloadService& download) {
  QPointer<HeadlessRunner> self(this);
  const AlbumList awaiting = download.awaitingList();
  if (awaiting.isEmpty()) co_return std::nullopt;
  DatabaseService& database = m_registry.find<DatabaseService>();
  std::shared_ptr<Settings> settings = database.settings();

  if (m_options.format) {
    const QString format = *m_options.format;
    // The first format ever chosen becomes the default.
    if (settings && settings->isFirstLaunch.value_or(true)) {
      settings->isFirstLaunch = false;
      settings->defaultAudioFormat = format;
      co_await database.saveSettings();
      if (!self) co_return kInterrupted;
    }
    for (const AlbumModelPtr& album : awaiting) {
      album->format = format;
      for (const TrackModelPtr& track : album->tracks) track->selectedFormat = format;
    }
    download.refreshAwaitingList();
  }

  QString folder = m_options.dest.value_or(settings ? settings->storageLocation.value_or(QString()) : QString());
  if (folder.isEmpty()) {
    if (auto* paths = platform::plugin<platform::FolderPaths>()) folder = paths->downloads();
  }
  if (folder.isEmpty() || !DownloadService::isDirectoryWritable(folder)) {
    co_await dialogs().showFolderNotWritableError(folder);
    if (self) m_display->message(QStringLiteral("The download folder \"%1\" cannot be used.").arg(folder));
    co_return kUsage;
  }

  const int added = download.awaitingCount();
  AnalitycsService* analytics =
      m_registry.isRegistered<AnalitycsService>() ? &m_registry.find<AnalitycsService>() : nullptr;
  for (const AlbumModelPtr& album : awaiting) {
    album->baseFolder = folder;
    for (const TrackModelPtr& track : album->tracks) {
      if (analytics) {
        analytics->trackDownloadStep(track->selectedFormat.value_or(QString()), track->quality(), track->trackId,
                                     track->isrc.value_or(QString()), QStringLiteral("Add2Queue"),
                                     QStringLiteral("Ready"));
      }
    }
    m_worked << album->id;
  }
  download.appendToDownloadList(awaiting);
  download.setAwaitingList({});
  download.refreshListCount();
  download.refreshDownloadList();
  co_await download.saveHistory();
  if (!self) co_return kInterrupted;
  m_display->message(QStringLiteral("%1 products added").arg(added));
  co_return std::nullopt;
}

QCoro::Task<> HeadlessRunner::_queueDownloads(DownloadService& download) {
  QPointer<HeadlessRunner> self(this);
  try {
    co_await download.downloadProducts();
  } catch (const std::exception& e) {
    log().severe(QStringLiteral("Downloads could not be started"), LogError::from(e));
  }
  if (self) m_downloadsQueued = true;
}

AlbumList HeadlessRunner::_workedAlbums(DownloadService& download) const {
  AlbumList albums;
  for (const AlbumModelPtr& album : download.downloadList())
    if (m_worked.contains(album->id)) albums << album;
  return albums;
}

QCoro::Task<> HeadlessRunner::_watch(DownloadService& download) {
  QPointer<HeadlessRunner> self(this);
  int tick = 0;
  while (self && !m_interruptedWith) {
    co_await QCoro::sleepFor(std::chrono::milliseconds(100));
    if (!self || m_interruptedWith) co_return;
    if (m_display->isLive() && ++tick % 2 == 0) m_display->update(_workedAlbums(download));
    if (_settled(download)) co_return;
  }
}

// No album can make progress any more: the service has no work left (no
// download queued or running, covers and extras included, no retry waiting
// out its delay, nothing converted or tagged), no track or extra of ours is on
// its way, and nothing changed for a moment (so that the last album-state
// refreshes and history saves have landed).
bool HeadlessRunner::_settled(DownloadService& download) {
  QString snapshot;
  bool active = download.hasActiveWork();
  for (const AlbumModelPtr& album : _workedAlbums(download)) {
    snapshot += album->id + QLatin1Char(':') + productStateName(album->currentState) + QLatin1Char(';');
    for (const TrackModelPtr& track : album->tracks) {
      snapshot += productStateName(track->currentState) + QLatin1Char(',');
      if (rules::isUnderWay(track->currentState)) active = true;
    }
    for (const GoodieModelPtr& goodie : album->goodies) {
      snapshot += productStateName(goodie->currentState) + QLatin1Char(',');
      if (rules::isUnderWay(goodie->currentState)) active = true;
    }
  }
  if (snapshot != m_snapshot) {
    m_snapshot = snapshot;
    m_sinceChange.restart();
    return false;
  }
  if (!m_downloadsQueued || active) return false;
  return m_sinceChange.elapsed() >= m_settle.count();
}

void HeadlessRunner::interrupt() {
  if (m_interrupting) {
    _finish(kInterrupted);
    return;
  }
  m_interrupting = true;
  fireAndForget(_interrupt(), QStringLiteral("interrupt"));
}

QCoro::Task<> HeadlessRunner::_interrupt() {
  QPointer<HeadlessRunner> self(this);
  m_display->message(QStringLiteral("Interrupted: pausing the downloads and saving the download list."));
  if (m_registry.isCreated<DownloadService>()) {
    DownloadService& download = m_registry.find<DownloadService>();
    co_await download.pauseAllDownloads();
    co_await download.saveHistory();
  }
  if (auto* store = KeyValueStore::app()) store->flush();
  if (!self) co_return;
  m_interruptedWith = kInterrupted;
  if (!m_running) {
    _finish(kInterrupted);
    co_return;
  }
  // The run sees it within 100 ms and ends with 130, leaving nothing of it suspended at exit; a run held
  // up elsewhere (a store that does not answer) is not waited for long.
  QTimer::singleShot(std::chrono::seconds(1), this, [this]() { _finish(kInterrupted); });
}

}  // namespace zd
