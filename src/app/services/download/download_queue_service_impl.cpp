/*
 * Starts the albums of the download list one after another and keeps the state that follows from
 * them: paused or not, the concurrency limit, store-wait countdowns and active work.
 * downloadProducts walks the list and hands each startable album to downloadProduct, which sets
 * its folders, checks free space and passes cover, tracks and extras to the other services.
 * Signals from the manager, lists, pipeline and album hook lead back to updateActiveWork, which
 * also decides whether the system is kept awake. onInit must run for the stored limit to reach the
 * manager. Coroutines hold a QPointer to the service, since it may go away while they are
 * suspended.
 */
#include "services/download/download_queue_service_impl.h"

#include "core/async.h"
#include "core/download_manager/download_manager.h"
#include "core/logger.h"
#include "core/thread_affinity.h"
#include "core/ui/dialogs.h"
#include "model/local/app_settings.h"
#include "model/local/settings.h"
#include "model/model_naming.h"
#include "platform/plugin_registry.h"
#include "platform/sleep_inhibitor.h"
#include "services/analytics/analitycs_service.h"
#include "services/audio_convert/audio_convert_service.h"
#include "services/database/database_service.h"
#include "services/download/album_done_hook.h"
#include "services/download/download_lists_service.h"
#include "services/download/extras_service.h"
#include "services/download/library_service.h"
#include "services/download/state_rules.h"
#include "services/download/track_pipeline_service.h"

#include <QDateTime>

#include <algorithm>

namespace zd {

namespace {
// Null for a service that is not registered, so members filled through this need a null check
// before use.
template <typename T>
T* lookup(Registry& registry) {
  return registry.isRegistered<T>() ? &registry.find<T>() : nullptr;
}

// Nothing while the settings are not loaded.
std::optional<QString> directoryTemplate(const Settings* s) {
  return s ? std::optional<QString>(s->effectiveDirectoryStructure()) : std::nullopt;
}
}  // namespace

// Counts an operation as work under way for as long as it runs.
class DownloadQueueServiceImpl::Busy {
 public:
  // The count is raised before updateActiveWork runs, because computeActiveWork reads it.
  explicit Busy(DownloadQueueServiceImpl* service) : m_service(service) {
    ++service->m_busyOperations;
    service->updateActiveWork();
  }
  // Runs when the owning coroutine frame ends, on an early co_return too. The service may be gone
  // by then, hence the null check.
  ~Busy() {
    if (!m_service) return;
    --m_service->m_busyOperations;
    m_service->updateActiveWork();
  }
  // A copy would lower the count twice for one increment.
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;

 private:
  QPointer<DownloadQueueServiceImpl> m_service;
};

// Services fetched with find are required here; database, analytics and conversion go through
// lookup and may stay null. The hook has this object as its Qt parent, which deletes it.
DownloadQueueServiceImpl::DownloadQueueServiceImpl(Registry& registry)
    : m_lists(&registry.find<DownloadListsService>()),
      m_pipeline(&registry.find<TrackPipelineService>()),
      m_extras(&registry.find<ExtrasService>()),
      m_manager(&registry.find<DownloadManager>()),
      m_database(lookup<DatabaseService>(registry)),
      m_analytics(lookup<AnalitycsService>(registry)),
      m_convert(lookup<AudioConvertService>(registry)),
      m_dialogs(registry.find<Dialogs>()),
      m_albumDoneHook(new AlbumDoneHook(this)) {
  // The sources of active work each report their own changes; updateActiveWork recomputes the
  // whole answer instead of tracking which one moved.
  connect(m_manager, &DownloadManager::idleChanged, this, &DownloadQueueServiceImpl::updateActiveWork);
  connect(m_manager, &DownloadManager::waitsChanged, this, &DownloadQueueServiceImpl::refreshStoreWaits);
  // Single shot because refreshStoreWaits works out a new interval on every pass and starts the
  // timer again itself.
  m_storeWaitTicker.setSingleShot(true);
  m_storeWaitTicker.setTimerType(Qt::PreciseTimer);
  connect(&m_storeWaitTicker, &QTimer::timeout, this, &DownloadQueueServiceImpl::refreshStoreWaits);
  connect(m_albumDoneHook, &AlbumDoneHook::runningChanged, this, &DownloadQueueServiceImpl::updateActiveWork);
  connect(m_lists, &DownloadListsService::listCounted, this, &DownloadQueueServiceImpl::onListCounted);
  connect(m_pipeline, &TrackPipelineService::workChanged, this, &DownloadQueueServiceImpl::updateActiveWork);
  connect(m_pipeline, &TrackPipelineService::downloadSpeedChanged, this, &DownloadQueueService::downloadSpeedChanged);
  connect(m_pipeline, &TrackPipelineService::albumDone, this, &DownloadQueueServiceImpl::runAlbumDoneCommand);
  if (m_database) {
    connect(&m_database->appSettings(), &AppSettings::sleepWhileDownloadingChanged, this,
            &DownloadQueueServiceImpl::updateSleepInhibitor);
  }
}

DownloadQueueServiceImpl::~DownloadQueueServiceImpl() {
  // Only a hold that was really taken is given back; m_keepingAwake is true exactly while one is.
  if (!m_keepingAwake) return;
  if (auto* inhibitor = platform::plugin<platform::SleepInhibitor>()) inhibitor->release();
}

QCoro::Task<> DownloadQueueServiceImpl::onInit() {
  const auto s = loadedSettings(m_database);
  // A stored limit below 1 would never start a download.
  const int limit = std::max(1, int(s ? s->effectiveSimultaneousDownload() : Settings::absentSimultaneousDownload()));
  // The manager and the observable property are set to the same number, which also becomes the
  // limit to restore after a temporary lowering.
  m_manager->setMaxConcurrentDownloads(limit);
  setSimultaneous(limit);
  m_savedConcurrentDownloads = m_simultaneousDownloads;
  co_return;
}

double DownloadQueueServiceImpl::downloadSpeed() const { return m_pipeline ? m_pipeline->downloadSpeed() : 0; }

// The early return keeps isPausedChanged to real changes. A pause also lets the system sleep
// again, so the inhibitor is reconsidered here.
void DownloadQueueServiceImpl::setPaused(bool paused) {
  if (m_isPaused == paused) return;
  m_isPaused = paused;
  Q_EMIT isPausedChanged();
  updateSleepInhibitor();
}

void DownloadQueueServiceImpl::updateSleepInhibitor() {
  const auto s = loadedSettings(m_database);
  // Absent in a record stored before the choice existed: kept awake.
  const bool wanted = m_activeWork && !m_isPaused && !(s && s->effectiveSleepWhileDownloading());
  // Inhibit and release stay strictly paired: a call goes out only when the wish differs from what
  // is already held.
  if (wanted == m_keepingAwake) return;
  auto* inhibitor = platform::plugin<platform::SleepInhibitor>();
  // Leaves before m_keepingAwake changes, so without the plugin the flag never claims a hold that
  // does not exist.
  if (!inhibitor) return;
  m_keepingAwake = wanted;
  if (wanted) {
    //% "Downloading music"
    inhibitor->inhibit(qtTrId("sleep_inhibit_reason"));
  } else {
    inhibitor->release();
  }
}

void DownloadQueueServiceImpl::setSimultaneous(int n) {
  if (m_simultaneousDownloads == n) return;
  m_simultaneousDownloads = n;
  Q_EMIT simultaneousDownloadsChanged();
}

// Runs on the manager's waitsChanged and on its own timer. It gathers the latest wait end per
// album from the queued jobs, writes it into the albums, then schedules the next pass.
void DownloadQueueServiceImpl::refreshStoreWaits() {
  if (!m_lists) return;
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  QHash<const AlbumModel*, qint64> until;
  for (const DownloadJob& job : m_manager->jobQueue()) {
    const qint64 left = job.album ? m_manager->waitLeft(job.url).count() : 0;
    if (left <= 0) continue;
    // A first access inserts 0, so the maximum keeps the longest wait among the album's jobs:
    // waits of 2000 and 5000 ms give now + 5000.
    qint64& end = until[job.album.get()];
    end = std::max(end, now + left);
  }
  for (const AlbumModelPtr& album : m_lists->downloadList()) {
    // 0 means no wait. Albums at 0 before and after are skipped; one whose wait has just ended
    // still passes, so its row is reset and signalled once.
    const qint64 end = until.value(album.get(), 0);
    // A waiting album's countdown moves every second.
    if (end == 0 && album->storeWaitUntil == 0) continue;
    album->storeWaitUntil = end;
    m_lists->downloadListModel()->refresh(album->id, {AlbumListModel::StoreWaitRole});
  }
  // Checked after the albums were updated, so expired countdowns are cleared before the ticking
  // ends.
  if (until.isEmpty()) {
    m_storeWaitTicker.stop();
    return;
  }
  // Next when the first countdown reaches its next whole second: a steady
  // one-second beat drifts against the wait and may skip a second.
  qint64 next = 1000;
  for (const qint64 end : std::as_const(until)) {
    // With 3400 ms left the part is 400, so the timer fires after 401 ms with about 2999 left,
    // just past the whole second. An exact multiple would give 0 and is taken as a full second.
    const qint64 part = (end - now) % 1000;
    next = std::min(next, part == 0 ? 1000 : part);
  }
  m_storeWaitTicker.start(std::chrono::milliseconds(next + 1));
}

// The lowered limit is lifted only when the count shows nothing in progress, so files of an album
// queued twice do not overlap before that.
void DownloadQueueServiceImpl::onListCounted() {
  if (m_lists && m_lists->inProgressCount() == 0 && m_concurrencyLowered) {
    applyConcurrency(m_savedConcurrentDownloads);
    m_concurrencyLowered = false;
  }
  updateActiveWork();
}

// Cheap counters come first; the walk over the tracks is the fallback for work that shows only in
// a track's state.
bool DownloadQueueServiceImpl::computeActiveWork() const {
  if (m_busyOperations > 0 || (m_pipeline && m_pipeline->hasWork()) || !m_manager->isIdle() ||
      m_albumDoneHook->running() > 0)
    return true;
  if (!m_lists) return false;
  for (const auto& album : m_lists->downloadList()) {
    for (const auto& track : album->tracks)
      if (rules::isUnderWay(track->currentState)) return true;
  }
  return false;
}

// The single place that changes m_activeWork. The inhibitor is brought up to date before the
// signal, so listeners find both in step.
void DownloadQueueServiceImpl::updateActiveWork() {
  const bool active = computeActiveWork();
  if (active == m_activeWork) return;
  m_activeWork = active;
  updateSleepInhibitor();
  Q_EMIT activeWorkChanged();
}

// A command set through setAlbumDoneCommand wins over the setting, even when it is an empty text;
// only an unset optional falls back.
void DownloadQueueServiceImpl::runAlbumDoneCommand(const AlbumModelPtr& album) {
  const auto s = loadedSettings(m_database);
  const QString command =
      m_albumDoneCommand.value_or(s ? s->effectiveAlbumDoneCommand() : Settings::absentAlbumDoneCommand());
  m_albumDoneHook->albumFinished(command, *album);
}

// --- starting albums ---

QCoro::Task<> DownloadQueueServiceImpl::downloadProducts() {
  ZD_REQUIRE_OWN_THREAD();
  QPointer<DownloadQueueServiceImpl> self(this);
  // Keeps activeWork true from here until the walk ends, including the gaps between albums when no
  // download may be queued yet.
  const Busy busy(this);
  setPaused(false);
  // A copy, because the list can change while an album is being started and that would invalidate
  // the iteration.
  const AlbumList snapshot = m_lists->downloadList();
  for (const AlbumModelPtr& album : snapshot) {
    if (!self || !m_lists) co_return;
    const AlbumList& listed = m_lists->downloadList();
    // Only albums still listed, in a startable state when the walk reaches them.
    if (m_lists->downloadListModel()->find(album->id) != album || !rules::isStartable(album->currentState)) continue;
    // The count includes the album itself, so 2 or more means another startable entry shares its
    // zembraId.
    const auto sameAlbum = std::count_if(listed.begin(), listed.end(), [&](const AlbumModelPtr& a) {
      return rules::isStartable(a->currentState) && a->zembraId == album->zembraId;
    });
    if (sameAlbum > 1) {
      // The same store album twice shares folders and file names: one file at a time.
      if (!m_concurrencyLowered) m_savedConcurrentDownloads = m_simultaneousDownloads;
      // With a limit of 3 and a duplicate, 3 is saved and 1 applied. A further duplicate finds the
      // flag set and does not overwrite the saved 3 with 1; onListCounted restores it.
      applyConcurrency(1);
      m_concurrencyLowered = true;
    }
    co_await downloadProduct(album);
  }
}

// The album is taken by value so that this coroutine shares ownership across its suspensions, even
// if the list drops it.
QCoro::Task<> DownloadQueueServiceImpl::downloadProduct(AlbumModelPtr album) {
  ZD_REQUIRE_OWN_THREAD();
  QPointer<DownloadQueueServiceImpl> self(this);
  // Read once before the first suspension, so both folders are built from the same template.
  const std::optional<QString> dirs = directoryTemplate(loadedSettings(m_database));
  album->downloadFolder = co_await getDownloadFolderPath(dirs, *album);
  album->outputFolder = co_await getDestinationFolderPath(dirs, *album);
  if (!self) co_return;
  // A named value, not a temporary: g++ 12 mishandles temporaries that live across a suspension.
  const QString destination = album->downloadFolder.value_or(album->outputFolder.value_or(QString()));
  const bool full = co_await LibraryService::isDriveFull(destination);
  if (!self || !m_lists) co_return;
  if (full) {
    m_dialogs.showDiskSpaceError();
    album->currentState = ProductState::error;
    // Every track is marked as failed along with the album, which is what lets retryAlbum turn
    // them back to idle later.
    for (const auto& track : album->tracks) track->currentState = ProductState::error;
    m_lists->downloadListModel()->replace(album, AlbumListModel::stateRoles());
    m_lists->refreshListCount();
    co_return;
  }

  co_await m_extras->downloadCover(album);
  if (!self) co_return;
  const QString itemType = album->tracks.size() == 1 ? QStringLiteral("TRACK") : QStringLiteral("ALBUM");
  // A copied list of shared pointers: tracks taken out of the album during a suspension do not
  // disturb the loop.
  const QList<TrackModelPtr> tracks = album->tracks;
  for (const TrackModelPtr& track : tracks) {
    if (m_analytics) m_analytics->trackDownload(itemType, track->selectedFormat.value_or(QString()), track->quality());
    co_await m_pipeline->downloadFile(album, track);
    if (!self || !m_pipeline) co_return;
  }
  co_await m_extras->downloadGoodies(album);
}

QCoro::Task<> DownloadQueueServiceImpl::retryAlbum(QString id) {
  ZD_REQUIRE_OWN_THREAD();
  const AlbumModelPtr album = m_lists->downloadListModel()->find(id);
  if (!album) co_return;
  // Only failed tracks go back to idle; the others keep their state. The walk that follows covers
  // the whole list, so other startable albums are started as well.
  for (const auto& track : album->tracks) {
    if (track->currentState == ProductState::error) track->currentState = ProductState::idle;
  }
  co_await downloadProducts();
}

// --- queue controls ---

QCoro::Task<> DownloadQueueServiceImpl::updateConcurrentDl(int limit) {
  ZD_REQUIRE_OWN_THREAD();
  // A limit chosen while the limit is lowered for an album queued twice is
  // the one to go back to afterwards, not the one in force before it.
  if (m_concurrencyLowered) m_savedConcurrentDownloads = limit;
  // Takes effect at once even while lowered: with 3 saved and 1 in force, choosing 5 applies 5 now
  // and makes 5 the limit to restore.
  applyConcurrency(limit);
  co_return;
}

// Leaves m_savedConcurrentDownloads alone, so lowering the limit for a duplicate does not lose the
// number to return to.
void DownloadQueueServiceImpl::applyConcurrency(int limit) {
  m_manager->setMaxConcurrentDownloads(limit);
  setSimultaneous(limit);
}

QCoro::Task<> DownloadQueueServiceImpl::pauseAllDownloads() {
  ZD_REQUIRE_OWN_THREAD();
  setPaused(true);
  m_manager->pauseAllTasks();
  m_lists->refreshListCount();
  co_return;
}

QCoro::Task<> DownloadQueueServiceImpl::resumeAllDownloads() {
  ZD_REQUIRE_OWN_THREAD();
  setPaused(false);
  m_manager->resumeAllTasks();
  m_lists->refreshListCount();
  co_return;
}

// The manager and the conversion queue are emptied before the lists, and a pause is lifted so that
// it does not carry over to albums queued later.
QCoro::Task<> DownloadQueueServiceImpl::clearQueued() {
  ZD_REQUIRE_OWN_THREAD();
  setPaused(false);
  m_manager->clearAll();
  if (m_convert) m_convert->clearConvertionQueue();
  m_lists->setDownloadList({});
  m_lists->setAwaitingList({});
  m_lists->refreshListCount();
  co_await m_lists->saveHistory();
}

QCoro::Task<> DownloadQueueServiceImpl::resetState() {
  ZD_REQUIRE_OWN_THREAD();
  // Tracks that have ended keep their result, so only unfinished work returns to idle. The albums
  // are changed in place, hence the explicit refresh afterwards.
  for (const auto& album : m_lists->downloadList()) {
    if (album->currentState == ProductState::inprogress) album->currentState = ProductState::idle;
    for (const auto& track : album->tracks)
      if (!rules::hasEnded(track->currentState)) track->currentState = ProductState::idle;
  }
  m_lists->refreshDownloadList(AlbumListModel::stateRoles());
  co_return;
}

}  // namespace zd
