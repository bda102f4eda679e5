/*
 * Holds the awaiting and download lists in two models and carries out the operations on them:
 * replace, sort, remove, count and save as history. It also owns the download manager and applies
 * pause, resume and concurrency limits to it. List edits go through the setters, which signal the
 * change, and are usually followed by refreshListCount, which recounts, restores a lowered limit
 * and re-evaluates active work. Active work in turn decides whether the system is kept awake.
 * onInit must run before task changes and finished conversions reach the service.
 */
#include "services/download/download_service_impl.h"

#include "core/async.h"
#include "core/config.h"
#include "core/file_work.h"
#include "core/logger.h"
#include "model/local/app_settings.h"
#include "model/local/settings.h"
#include "platform/folder_paths.h"
#include "platform/plugin_registry.h"
#include "platform/sleep_inhibitor.h"
#include "services/analytics/analitycs_service.h"
#include "services/audio_convert/audio_convert_service.h"
#include "services/database/database_service.h"
#include "services/download/album_done_hook.h"
#include "services/tag_manager/tag_manager_service.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace zd {

namespace {
// Gives null instead of failing when a service is not registered; members filled this way are
// checked before use.
template <typename T>
T* lookup(Registry& registry) {
  return registry.isRegistered<T>() ? &registry.find<T>() : nullptr;
}
}  // namespace

DownloadServiceImpl::DownloadServiceImpl(Registry& registry) : DownloadServiceImpl(registry, Options{}) {}

// The manager, models, progress and hook are created here with this object as parent, so Qt
// deletes them with it. Members are built in the order the class declares them, not the order
// written here: m_options must precede m_store, and m_downloadModel must precede m_progress. A
// storeApiBase in the options replaces the configured address.
DownloadServiceImpl::DownloadServiceImpl(Registry& registry, Options options)
    : m_options(std::move(options)),
      m_log(getLogger(QStringLiteral("DownloadService"))),
      m_registry(registry),
      m_database(lookup<DatabaseService>(registry)),
      m_analytics(lookup<AnalitycsService>(registry)),
      m_convert(lookup<AudioConvertService>(registry)),
      m_manager(new DownloadManager(this)),
      m_store(m_options.storeApiBase.isEmpty() ? config::storeApi() : m_options.storeApiBase),
      m_downloadModel(new AlbumListModel(this)),
      m_awaitingModel(new AlbumListModel(this)),
      m_progress(new TransferProgress(m_downloadModel, this)),
      m_albumDoneHook(new AlbumDoneHook(this)) {
  m_manager->setStallTimeout(m_options.stallTimeout);
  connect(m_manager, &DownloadManager::idleChanged, this, &DownloadServiceImpl::_updateActiveWork);
  connect(m_manager, &DownloadManager::waitsChanged, this, &DownloadServiceImpl::_refreshStoreWaits);
  // Each pass of _refreshStoreWaits picks its own interval and restarts the timer, so a repeating
  // timer would not fit.
  m_storeWaitTicker.setSingleShot(true);
  m_storeWaitTicker.setTimerType(Qt::PreciseTimer);
  connect(&m_storeWaitTicker, &QTimer::timeout, this, &DownloadServiceImpl::_refreshStoreWaits);
  connect(m_albumDoneHook, &AlbumDoneHook::runningChanged, this, &DownloadServiceImpl::_updateActiveWork);
  if (m_database) {
    connect(&m_database->appSettings(), &AppSettings::sleepWhileDownloadingChanged, this,
            &DownloadServiceImpl::_updateSleepInhibitor);
  }
  connect(m_progress, &TransferProgress::downloadSpeedChanged, this, &DownloadService::downloadSpeedChanged);
}

DownloadServiceImpl::~DownloadServiceImpl() {
  // Nothing to give back unless a hold was taken; otherwise the system could stay awake after the
  // service is gone.
  if (!m_keepingAwake) return;
  if (auto* inhibitor = platform::plugin<platform::SleepInhibitor>()) inhibitor->release();
}

// Looked up on first use and then kept. While it is not registered the result is null and the next
// call asks again, so a later registration is still found.
TagManagerService* DownloadServiceImpl::tagManager() {
  if (!m_tagManager) m_tagManager = lookup<TagManagerService>(m_registry);
  return m_tagManager;
}

QCoro::Task<> DownloadServiceImpl::onInit() {
  const auto s = settings();
  // A stored limit below 1 would never start a download.
  const int limit = std::max(1, int(s ? s->effectiveSimultaneousDownload() : Settings::absentSimultaneousDownload()));
  m_manager->setMaxConcurrentDownloads(limit);
  setSimultaneous(limit);
  // From here on every task the manager reports goes to downloadStateChanged; the listener is tied
  // to this object.
  m_manager->taskStream().listen(this, [this](const DownloadManager::TaskPtr& task) { downloadStateChanged(task); });
  m_savedConcurrentDownloads = m_simultaneousDownloads;
  if (m_convert) {
    // A signal handler cannot await, so the coroutine is started detached, with a name passed
    // along to identify it.
    connect(m_convert, &AudioConvertService::converted, this, [this](ConvertJobPtr job) {
      fireAndForget(trackConverted(std::move(job)), QStringLiteral("DownloadService.trackConverted"));
    });
  }
  co_return;
}

// Null without a database or before its settings are loaded. The pointer leads into the database's
// own record, so callers fetch it anew instead of storing it.
const Settings* DownloadServiceImpl::settings() const {
  return m_database && m_database->appSettings().isLoaded() ? &m_database->appSettings().record() : nullptr;
}

// Off while the settings are not loaded, so no cover is fetched on a guess.
bool DownloadServiceImpl::coverDownloadOn() const {
  const auto s = settings();
  return s && s->effectiveCoverDownload();
}

bool DownloadServiceImpl::goodiesDownloadOn() const {
  const auto s = settings();
  return s && s->effectiveGoodiesDownload();
}

void DownloadServiceImpl::setLoading(bool loading) {
  if (m_isLoading == loading) return;
  m_isLoading = loading;
  Q_EMIT isLoadingChanged();
}

// Pausing changes whether the system should be kept awake, so the inhibitor follows each real
// change.
void DownloadServiceImpl::setPaused(bool paused) {
  if (m_isPaused == paused) return;
  m_isPaused = paused;
  Q_EMIT isPausedChanged();
  _updateSleepInhibitor();
}

void DownloadServiceImpl::_updateSleepInhibitor() {
  const auto s = settings();
  // Absent in a record stored before the choice existed: kept awake.
  const bool wanted = m_activeWork && !m_isPaused && !(s && s->effectiveSleepWhileDownloading());
  // Compares the wish with the hold already taken, so repeated calls never stack a second inhibit
  // or release.
  if (wanted == m_keepingAwake) return;
  auto* inhibitor = platform::plugin<platform::SleepInhibitor>();
  // Returning before the flag is set keeps m_keepingAwake false where the platform offers no
  // inhibitor.
  if (!inhibitor) return;
  m_keepingAwake = wanted;
  if (wanted) {
    //% "Downloading music"
    inhibitor->inhibit(qtTrId("sleep_inhibit_reason"));
  } else {
    inhibitor->release();
  }
}

void DownloadServiceImpl::setSimultaneous(int n) {
  if (m_simultaneousDownloads == n) return;
  m_simultaneousDownloads = n;
  Q_EMIT simultaneousDownloadsChanged();
}

// Waiting retries count as active work, so each change may start or end it.
void DownloadServiceImpl::setRetriesWaiting(int n) {
  if (m_retriesWaiting == n) return;
  m_retriesWaiting = n;
  Q_EMIT retriesWaitingChanged();
  _updateActiveWork();
}

void DownloadServiceImpl::_refreshStoreWaits() {
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  QHash<const AlbumModel*, qint64> until;
  // Jobs without an album cannot be shown in a row and count as having no wait.
  for (const DownloadJob& job : m_manager->jobQueue()) {
    const qint64 left = job.album ? m_manager->waitLeft(job.url).count() : 0;
    if (left <= 0) continue;
    qint64& end = until[job.album.get()];
    // The entry starts at 0 and keeps the latest end, so an album with several waiting jobs counts
    // down to the last of them.
    end = std::max(end, now + left);
  }
  for (const AlbumModelPtr& album : downloadList()) {
    // An album missing from the map gets 0. If it had a wait before, it is still written and
    // signalled once, which clears its countdown.
    const qint64 end = until.value(album.get(), 0);
    // A waiting album's countdown moves every second.
    if (end == 0 && album->storeWaitUntil == 0) continue;
    album->storeWaitUntil = end;
    m_downloadModel->refresh(album->id, {AlbumListModel::StoreWaitRole});
  }
  if (until.isEmpty()) {
    m_storeWaitTicker.stop();
    return;
  }
  // Next when the first countdown reaches its next whole second: a steady
  // one-second beat drifts against the wait and may skip a second.
  qint64 next = 1000;
  for (const qint64 end : std::as_const(until)) {
    // For 2250 ms left the part is 250 and the timer runs 251 ms, landing just below 2000. With
    // several albums the nearest boundary wins, and 1000 ms is the upper bound.
    const qint64 part = (end - now) % 1000;
    next = std::min(next, part == 0 ? 1000 : part);
  }
  m_storeWaitTicker.start(std::chrono::milliseconds(next + 1));
}

// --- lists ---

void DownloadServiceImpl::setDownloadList(AlbumList albums) {
  // Does not recount. Callers that change which albums are listed call refreshListCount
  // afterwards.
  m_downloadModel->setAlbums(std::move(albums));
  Q_EMIT downloadListChanged();
}

void DownloadServiceImpl::appendToDownloadList(const AlbumList& albums) {
  m_downloadModel->append(albums);
  Q_EMIT downloadListChanged();
}

void DownloadServiceImpl::setAwaitingList(AlbumList albums) {
  m_awaitingModel->setAlbums(std::move(albums));
  Q_EMIT awaitingListChanged();
}

void DownloadServiceImpl::refreshDownloadList(const QList<int>& roles) {
  m_downloadModel->refreshAll(roles);
  Q_EMIT downloadListChanged();
}

void DownloadServiceImpl::refreshAwaitingList(const QList<int>& roles) {
  m_awaitingModel->refreshAll(roles);
  Q_EMIT awaitingListChanged();
}

// Both models are asked, since the caller need not know which list holds the id.
void DownloadServiceImpl::refreshAlbum(const QString& id, const QList<int>& roles) {
  m_downloadModel->refresh(id, roles);
  m_awaitingModel->refresh(id, roles);
}

// Call after any change to a list or to a state in it. countsChanged goes out only for different
// numbers, but the limit and active work are checked each time, because track states can change
// while the counts stay equal.
void DownloadServiceImpl::refreshListCount() {
  const rules::ListCounts counts = rules::countLists(awaitingList(), downloadList());
  if (!(counts == m_counts)) {
    m_counts = counts;
    Q_EMIT countsChanged();
  }
  // The limit goes back up only once no album is in progress; until then m_concurrencyLowered
  // keeps the saved number reserved.
  if (m_counts.inProgress == 0 && m_concurrencyLowered) {
    applyConcurrency(m_savedConcurrentDownloads);
    m_concurrencyLowered = false;
  }
  _updateActiveWork();
}

// True as soon as one source has work: running starts, waiting retries, the manager, the album
// command or a track under way.
bool DownloadServiceImpl::_computeActiveWork() const {
  if (m_busyOperations > 0 || m_retriesWaiting > 0 || !m_manager->isIdle() || m_albumDoneHook->running() > 0)
    return true;
  for (const auto& album : downloadList()) {
    for (const auto& track : album->tracks)
      if (rules::isUnderWay(track->currentState)) return true;
  }
  return false;
}

void DownloadServiceImpl::_updateActiveWork() {
  const bool active = _computeActiveWork();
  if (active == m_activeWork) return;
  m_activeWork = active;
  // Done before the signal, so a listener reacting to activeWorkChanged finds the sleep state
  // already settled.
  _updateSleepInhibitor();
  Q_EMIT activeWorkChanged();
}

// --- queue controls ---

QCoro::Task<> DownloadServiceImpl::updateConcurrentDl(int limit) {
  // A limit chosen while the limit is lowered for an album queued twice is
  // the one to go back to afterwards, not the one in force before it.
  if (m_concurrencyLowered) m_savedConcurrentDownloads = limit;
  // Applied immediately even when lowered: with 4 saved and 1 in force, a choice of 2 applies 2
  // and is also what gets restored.
  applyConcurrency(limit);
  co_return;
}

void DownloadServiceImpl::applyConcurrency(int limit) {
  m_manager->setMaxConcurrentDownloads(limit);
  setSimultaneous(limit);
}

QCoro::Task<> DownloadServiceImpl::pauseAllDownloads() {
  // The flag changes first, so isPaused already reads true if the manager reports changes while it
  // pauses its tasks.
  setPaused(true);
  m_manager->pauseAllTasks();
  refreshListCount();
  co_return;
}

QCoro::Task<> DownloadServiceImpl::resumeAllDownloads() {
  setPaused(false);
  m_manager->resumeAllTasks();
  refreshListCount();
  co_return;
}

QCoro::Task<> DownloadServiceImpl::clearQueued() {
  setPaused(false);
  // Transfers and conversions are dropped before their albums leave the lists. History is saved
  // last and therefore records the empty list.
  m_manager->clearAll();
  if (m_convert) m_convert->clearConvertionQueue();
  setDownloadList({});
  setAwaitingList({});
  refreshListCount();
  co_await saveHistory();
}

QCoro::Task<> DownloadServiceImpl::clearFinished() {
  // Works on a copy and sets it back, so the change passes through the model and its signal.
  AlbumList kept = downloadList();
  kept.removeIf([](const AlbumModelPtr& a) { return rules::hasEnded(a->currentState); });
  setDownloadList(std::move(kept));
  refreshListCount();
  co_await saveHistory();
}

void DownloadServiceImpl::sortByTitle() {
  AlbumList sorted = downloadList();
  // Plain comparison by character codes.
  std::sort(sorted.begin(), sorted.end(),
            [](const AlbumModelPtr& a, const AlbumModelPtr& b) { return QString::compare(a->title, b->title) < 0; });
  // The flag tells which direction the last call produced. When it is false, B, C, A becomes A, B,
  // C and the flag turns true; the next call sorts again, reverses to C, B, A and clears it.
  if (m_titleSortAscending) {
    std::reverse(sorted.begin(), sorted.end());
    m_titleSortAscending = false;
  } else {
    m_titleSortAscending = true;
  }
  setDownloadList(std::move(sorted));
}

// Cancels the tracks' tasks first, then takes the album out of both lists by id, so it does not
// matter which one held it.
QCoro::Task<> DownloadServiceImpl::removeAlbum(AlbumModelPtr album) {
  QPointer<DownloadServiceImpl> self(this);
  for (const auto& track : album->tracks) {
    co_await removeTrack(track);
    if (!self) co_return;
  }
  // Others may still share this album object; they see it as finished rather than pending.
  album->currentState = ProductState::finished;
  AlbumList downloads = downloadList();
  downloads.removeIf([&](const AlbumModelPtr& a) { return a->id == album->id; });
  setDownloadList(std::move(downloads));
  AlbumList awaiting = awaitingList();
  awaiting.removeIf([&](const AlbumModelPtr& a) { return a->id == album->id; });
  setAwaitingList(std::move(awaiting));
  refreshListCount();
  co_await saveHistory();
}

QCoro::Task<> DownloadServiceImpl::removeTrack(TrackModelPtr track) {
  // Only cancels the running or queued task; the track stays in its album. Without a task for the
  // id nothing happens.
  if (auto task = m_manager->getTask(track->trackId)) task->cancel();
  co_return;
}

QCoro::Task<> DownloadServiceImpl::removeAwaitingTracks(QString albumId, std::function<bool(const TrackModel&)> which) {
  const AlbumModelPtr album = m_awaitingModel->find(albumId);
  if (!album) co_return;
  // removeIf returns how many were taken out. With 0 the album is unchanged and no refresh is
  // sent.
  if (album->tracks.removeIf([&](const TrackModelPtr& t) { return which(*t); }) == 0) co_return;
  // An album without tracks has nothing left to download, so it goes through the full removal,
  // which also recounts and saves.
  if (album->tracks.isEmpty())
    co_await removeAlbum(album);
  else
    refreshAlbum(album->id, AlbumListModel::contentRoles());
}

void DownloadServiceImpl::removeAwaitingGoodie(QString albumId, int index) {
  const AlbumModelPtr album = m_awaitingModel->find(albumId);
  // An unknown album or an index outside 0 to size - 1 is ignored, so a request based on an
  // outdated row does no harm.
  if (!album || index < 0 || index >= album->goodies.size()) return;
  album->goodies.removeAt(index);
  refreshAlbum(album->id, AlbumListModel::contentRoles());
}

QCoro::Task<> DownloadServiceImpl::saveHistory() {
  // Stores the download list as it is now, so callers change the list first. Without a database
  // nothing is saved.
  if (m_database) co_await m_database->saveHistory(downloadList());
}

QCoro::Task<> DownloadServiceImpl::resetState() {
  for (const auto& album : downloadList()) {
    // Ended tracks keep their outcome and the rest become idle. An album is reset only if it was
    // in progress.
    if (album->currentState == ProductState::inprogress) album->currentState = ProductState::idle;
    for (const auto& track : album->tracks)
      if (!rules::hasEnded(track->currentState)) track->currentState = ProductState::idle;
  }
  refreshDownloadList(AlbumListModel::stateRoles());
  co_return;
}

// --- utilities ---

QCoro::Task<bool> DownloadServiceImpl::isDriveFull(QString folder) {
  const auto* folders = platform::plugin<platform::FolderPaths>();
  // Without a way to read the volumes the disk counts as not full, so downloads are not held back.
  if (!folders) co_return false;
  // Reading the volumes asks every mount, a hung share included.
  const auto reading = [folders, folder]() {
    const QList<platform::Volume> volumes = folders->mountedVolumes();
    // An empty folder or one that no volume holds falls through to the sum over all volumes.
    if (const platform::Volume* holder = folder.isEmpty() ? nullptr : volumeHolding(volumes, folder))
      return double(holder->bytesAvailable) / 1048576.0;
    double sum = 0;
    for (const platform::Volume& volume : volumes) sum += double(volume.bytesAvailable) / 1048576.0;
    return sum;
  };
  const double freeMiB = co_await runFileWork(reading);
  if (std::isnan(freeMiB)) co_return false;
  // Strictly below: 419430400 bytes are exactly 400 MiB and pass, one byte less counts as full.
  co_return freeMiB < 400;
}

}  // namespace zd
