#include "headless/headless_runner.h"

#include "core/async.h"
#include "core/key_value_store.h"
#include "core/logger.h"
#include "core/registry.h"
#include "core/terminal_text.h"
#include "platform/folder_paths.h"
#include "platform/plugin_registry.h"
#include "services/database/database_service.h"
#include "services/download/album_list_model.h"
#include "services/download/download_lists_service.h"
#include "services/download/download_queue_service.h"
#include "services/download/library_service.h"
#include "services/download/queue_admission.h"
#include "services/download/state_rules.h"
#include "services/startup/start_sequence.h"
#include "services/startup/startup_service.h"

#include <QAbstractListModel>
#include <QCoroSignal>
#include <QElapsedTimer>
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
  if (m_options.json) m_json = std::make_unique<JsonEvents>(out);
  // Warnings and errors still reach the terminal, above the progress block.
  ProgressDisplay* display = m_display.get();
  JsonEvents* json = m_json.get();
  m_logListener = rootLogger::addListener([display, json](const LogRecord& record) {
    if (record.level < Level::warning) return;
    // Records whose message is their error's own text show it once.
    QString message = record.message;
    if (record.error && !record.message.contains(record.error->text))
      message += QStringLiteral(": ") + record.error->text;
    display->message(levelName(record.level) + QLatin1Char(' ') + record.loggerName + QStringLiteral(" - ") + message);
    if (json) json->log(levelName(record.level), record.loggerName, message);
  });
  m_redraw.setInterval(kRedrawInterval);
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
  if (m_json) m_json->end(code);
  Q_EMIT finished(code);
}

QCoro::Task<int> HeadlessRunner::run() {
  QPointer<HeadlessRunner> self(this);
  if (const auto code = co_await _startup()) co_return *code;
  if (!self || m_interruptedWith) co_return kInterrupted;

  DownloadListsService& lists = m_registry.find<DownloadListsService>();
  DownloadQueueService& queue = m_registry.find<DownloadQueueService>();
  if (m_options.link && lists.awaitingList().isEmpty()) {
    _say(QStringLiteral("The purchase could not be resolved."));
    co_return kUnresolved;
  }
  if (const auto code = co_await _addToQueue(lists)) co_return *code;
  if (!self || m_interruptedWith) co_return kInterrupted;

  if (m_options.parallel) co_await queue.updateConcurrentDl(*m_options.parallel);
  if (m_options.onAlbumDone) queue.setAlbumDoneCommand(*m_options.onAlbumDone);
  // The albums of the history that will start run with those of the link.
  for (const AlbumModelPtr& album : lists.downloadList())
    if (rules::isStartable(album->currentState) && !m_worked.contains(album->id)) m_worked << album->id;
  if (m_worked.isEmpty()) {
    _say(QStringLiteral("Nothing to download."));
    co_return kAllFinished;
  }

  if (m_json) {
    // Every change of a state is an event as it happens; bytes are told on the display's pace.
    auto tell = [this, &lists]() { m_json->update(_workedAlbums(lists)); };
    connect(&lists, &DownloadListsService::downloadListChanged, this, tell);
    connect(&lists, &DownloadListsService::countsChanged, this, tell);
    if (QAbstractListModel* model = lists.downloadListModel()) {
      connect(model, &QAbstractItemModel::dataChanged, this, tell);
      connect(model, &QAbstractItemModel::rowsInserted, this, tell);
    }
    if (!m_display->isLive()) {
      connect(&m_redraw, &QTimer::timeout, this, tell);
      m_redraw.start();
    }
    tell();
  }
  if (m_display->isLive()) {
    // Bytes, speed and time left move on their own: the block is redrawn at a steady pace.
    connect(&m_redraw, &QTimer::timeout, this, [this, &lists]() { _show(lists); });
    m_redraw.start();
  } else {
    // Line by line, every change of a state shows as it happens.
    auto show = [this, &lists]() { _show(lists); };
    connect(&lists, &DownloadListsService::downloadListChanged, this, show);
    connect(&lists, &DownloadListsService::countsChanged, this, show);
    if (QAbstractListModel* model = lists.downloadListModel()) {
      connect(model, &QAbstractItemModel::dataChanged, this,
              [show](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                if (roles.contains(AlbumListModel::StateRole) || roles.contains(AlbumListModel::TrackStatesRole) ||
                    roles.contains(AlbumListModel::StoreWaitRole))
                  show();
              });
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
  // Queued: the run looks after the service has finished what it was doing when it told.
  m_queue = &queue;
  connect(&queue, &DownloadQueueService::activeWorkChanged, this, &HeadlessRunner::_checkSettled, Qt::QueuedConnection);
  fireAndForget(_queueDownloads(queue), QStringLiteral("downloadProducts"));
  co_await _waitUntilSettled();
  m_redraw.stop();
  if (probe) {
    probe.reset();
    if (self) m_display->message(QStringLiteral("Longest event-loop gap: %1 ms").arg(m_longestGapMs));
  }
  if (!self || m_interruptedWith) co_return kInterrupted;

  co_await lists.saveHistory();
  if (!self) co_return kInterrupted;
  _show(lists);
  m_display->finish();
  bool allFinished = true;
  for (const AlbumModelPtr& album : _workedAlbums(lists)) {
    if (album->currentState != ProductState::finished) allFinished = false;
    // With --json standard output holds JSON lines only: the albums were told as events.
    if (m_json) continue;
    // Scripts split these lines on tabs: no title or folder may add a column or a line.
    const QByteArray line =
        (productStateName(album->currentState) + QLatin1Char('\t') + tabSeparatedField(album->title) +
         QLatin1Char('\t') + tabSeparatedField(album->outputFolder.value_or(QStringLiteral("-"))) + QLatin1Char('\n'))
            .toUtf8();
    std::fwrite(line.constData(), 1, size_t(line.size()), m_out);
  }
  std::fflush(m_out);
  co_return allFinished ? kAllFinished : kAlbumFailed;
}

QCoro::Task<std::optional<int>> HeadlessRunner::_startup() {
  std::optional<int> exitCode;
  try {
    const StartOutcome outcome = co_await runStartSequence(m_registry);
    if (outcome.failed) exitCode = kStartupFailed;
  } catch (const std::exception& e) {
    log().severe(QStringLiteral("Start-up failed"), LogError::from(e));
    exitCode = kStartupFailed;
  }
  co_return exitCode;
}

// The awaiting screen's choices, made by the options.
QCoro::Task<std::optional<int>> HeadlessRunner::_addToQueue(DownloadListsService& lists) {
  QPointer<HeadlessRunner> self(this);
  const AlbumList awaiting = lists.awaitingList();
  if (awaiting.isEmpty()) co_return std::nullopt;
  QueueAdmission admission(m_registry);
  if (m_options.format) {
    for (const AlbumModelPtr& album : awaiting) {
      co_await admission.updateAlbumFormat(album, *m_options.format);
      if (!self) co_return kInterrupted;
    }
  }

  if (m_options.redownload) {
    LibraryService& library = m_registry.find<LibraryService>();
    for (const AlbumModelPtr& album : awaiting) library.downloadAgain(album->id);
  }
  QString folder = m_options.dest.value_or(m_registry.find<DatabaseService>().appSettings().storageLocation());
  if (folder.isEmpty()) {
    if (auto* paths = platform::plugin<platform::FolderPaths>()) folder = paths->downloads();
  }
  const std::optional<int> added = co_await admission.addToQueue(
      folder, [this](int count) { _say(QStringLiteral("%1 products added").arg(count)); });
  if (!self) co_return kInterrupted;
  if (!added) {
    _say(QStringLiteral("The download folder \"%1\" cannot be used.").arg(folder));
    co_return kUsage;
  }
  for (const AlbumModelPtr& album : awaiting) {
    if (album->currentState == ProductState::finished) {
      _say(QStringLiteral("Already downloaded: %1 (--redownload downloads it again)").arg(album->title));
    } else {
      m_worked << album->id;
    }
  }
  co_return std::nullopt;
}

QCoro::Task<> HeadlessRunner::_queueDownloads(DownloadQueueService& queue) {
  QPointer<HeadlessRunner> self(this);
  try {
    co_await queue.downloadProducts();
  } catch (const std::exception& e) {
    log().severe(QStringLiteral("Downloads could not be started"), LogError::from(e));
  }
  if (!self) co_return;
  m_downloadsQueued = true;
  _checkSettled();
}

AlbumList HeadlessRunner::_workedAlbums(const DownloadListsService& lists) const {
  AlbumList albums;
  for (const AlbumModelPtr& album : lists.downloadList())
    if (m_worked.contains(album->id)) albums << album;
  return albums;
}

void HeadlessRunner::_show(const DownloadListsService& lists) {
  const AlbumList albums = _workedAlbums(lists);
  m_display->update(albums, m_queue ? m_queue->downloadSpeed() : 0);
  if (m_json) m_json->update(albums);
}

void HeadlessRunner::_say(const QString& text) {
  m_display->message(text);
  if (m_json) m_json->message(text);
}

// Until the service has no work left: no download queued or running, covers
// and extras included, no retry waiting out its delay, nothing converted or
// tagged, and the last album states saved.
bool HeadlessRunner::_isSettled() const {
  return m_interruptedWith || (m_downloadsQueued && m_queue && !m_queue->hasActiveWork());
}

// The service may tell many times before the run looks, but the run is woken
// once: an awaited signal resumes its waiter through a queued call, and a
// second emission would resume a wait that has already ended.
void HeadlessRunner::_checkSettled() {
  if (m_settledTold || !_isSettled()) return;
  m_settledTold = true;
  Q_EMIT settled();
}

QCoro::Task<> HeadlessRunner::_waitUntilSettled() {
  if (!_isSettled()) co_await qCoro(this, &HeadlessRunner::settled);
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
  _say(QStringLiteral("Interrupted: pausing the downloads and saving the download list."));
  if (m_registry.isCreated<DownloadQueueService>()) {
    DownloadQueueService& queue = m_registry.find<DownloadQueueService>();
    DownloadListsService& lists = m_registry.find<DownloadListsService>();
    co_await queue.pauseAllDownloads();
    co_await lists.saveHistory();
  }
  if (m_registry.isRegistered<KeyValueStore>()) m_registry.find<KeyValueStore>().flush();
  if (!self) co_return;
  m_interruptedWith = kInterrupted;
  _checkSettled();
  if (!m_running) {
    _finish(kInterrupted);
    co_return;
  }
  // The run sees it at once and ends with 130, leaving nothing of it suspended at exit; a run held
  // up elsewhere (a store that does not answer) is not waited for long.
  QTimer::singleShot(std::chrono::seconds(1), this, [this]() { _finish(kInterrupted); });
}

}  // namespace zd
