// The road of one track: queueing it, following its task's states, retries,
// conversion, tagging and the check of the file, and the album state derived
// from all of it.

#include "services/download/track_pipeline_service.h"

#include "core/async.h"
#include "core/download_manager/download_address.h"
#include "core/download_manager/download_manager.h"
#include "core/file_copy.h"
#include "core/file_work.h"
#include "core/logger.h"
#include "core/thread_affinity.h"
#include "model/local/settings.h"
#include "model/model_naming.h"
#include "services/analytics/analitycs_service.h"
#include "services/audio_convert/audio_convert_service.h"
#include "services/audio_convert/convert_job.h"
#include "services/database/database_service.h"
#include "services/download/download_lists_service.h"
#include "services/download/extras_service.h"
#include "services/download/file_checks.h"
#include "services/download/file_names.h"
#include "services/download/library_service.h"
#include "services/download/purchase_intake_service.h"
#include "services/download/state_rules.h"
#include "services/download/transfer_progress.h"
#include "services/tag_manager/tag_manager_service.h"

#include <QCoroTimer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace zd {

namespace {

// Gives null for a type that is not registered. The collaborators fetched this way are optional,
// so their pointers are tested before anything is called through them.
template <typename T>
T* lookup(Registry& registry) {
  return registry.isRegistered<T>() ? &registry.find<T>() : nullptr;
}

// Nothing while the settings are not loaded.
std::optional<QString> directoryTemplate(const Settings* s) {
  return s ? std::optional<QString>(s->effectiveDirectoryStructure()) : std::nullopt;
}

// A task that reaches one of these states is dropped from m_tasks. A task whose job was queued
// again is caught by a separate test in downloadStateChanged.
bool isTerminal(DownloadState s) {
  return s == DownloadState::finished || s == DownloadState::failed || s == DownloadState::canceled;
}

// QFileInfo reads the disk here and gives 0 for a missing file, so a size of 0 does not prove that
// the file exists.
qint64 fileSize(const QString& path) { return QFileInfo(path).size(); }

// The files an album's download leaves in its download folder: the covers
// as downloaded and the tracks before conversion, with their partial files.
QStringList downloadedFiles(const AlbumModel& album) {
  QStringList files;
  // A cover that failed leaves its partial file (covers are not tried again).
  for (const auto& path : {album.coverTmpPath(), album.originalCoverTmpPath()}) {
    if (path) files << *path << *path + QStringLiteral(".partial");
  }
  // A track without a download path adds nothing. The list may name files that do not exist, which
  // removeDownloadedFiles tolerates.
  for (const auto& track : album.tracks) {
    if (const auto path = track->downloadFullPath()) files << *path << *path + QStringLiteral(".partial");
  }
  return files;
}

// Deletes those files, then the folder if nothing else is left in it: what
// the user put there stays.
void removeDownloadedFiles(const QString& folder, const QStringList& files) {
  // The result of each removal is ignored, since many of the listed partial files were never
  // there.
  for (const QString& file : files) QFile::remove(file);
  // QDir::rmdir removes only an empty directory, and that alone spares foreign files. A recursive
  // removal here would delete them.
  QDir().rmdir(folder);
}
}  // namespace

// Counts an operation as work under way for as long as it runs.
class TrackPipelineService::Busy {
 public:
  // The count rises before the signal, so a slot that asks hasWork() already gets true.
  explicit Busy(TrackPipelineService* service) : m_service(service) {
    ++service->m_busyOperations;
    Q_EMIT service->workChanged();
  }
  ~Busy() {
    // The service may be destroyed while the operation is suspended. The QPointer is then null,
    // and there is no count left to lower.
    if (!m_service) return;
    --m_service->m_busyOperations;
    Q_EMIT m_service->workChanged();
  }
  // A copy would lower the count a second time for a single increase, so copying is ruled out.
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;

 private:
  QPointer<TrackPipelineService> m_service;
};

// The initialiser of m_progress reads m_lists, so m_lists must stay declared before it in the
// class: members are initialised in declaration order. The service is the parent of m_progress and
// deletes it.
TrackPipelineService::TrackPipelineService(Registry& registry, DownloadOptions options)
    : m_options(std::move(options)),
      m_log(getLogger(QStringLiteral("DownloadService"))),
      m_registry(registry),
      m_lists(&registry.find<DownloadListsService>()),
      m_intake(lookup<PurchaseIntakeService>(registry)),
      m_library(lookup<LibraryService>(registry)),
      m_extras(&registry.find<ExtrasService>()),
      m_manager(&registry.find<DownloadManager>()),
      m_database(lookup<DatabaseService>(registry)),
      m_analytics(lookup<AnalitycsService>(registry)),
      m_convert(lookup<AudioConvertService>(registry)),
      m_progress(new TransferProgress(m_lists->downloadListModel(), this)) {
  connect(m_progress, &TransferProgress::downloadSpeedChanged, this, &TrackPipelineService::downloadSpeedChanged);
}

// Connects both ends of the road: new tasks enter through downloadStateChanged, and converted
// files come back through trackConverted. Until this has run, the states of queued downloads are
// not followed.
QCoro::Task<> TrackPipelineService::onInit() {
  m_manager->taskStream().listen(this, [this](const DownloadManager::TaskPtr& task) { downloadStateChanged(task); });
  if (m_convert) {
    connect(m_convert, &AudioConvertService::converted, this, [this](ConvertJobPtr job) {
      fireAndForget(trackConverted(std::move(job)), QStringLiteral("DownloadService.trackConverted"));
    });
  }
  co_return;
}

// The lookup is repeated for as long as it finds nothing, and again if the manager it found has
// been destroyed, because the QPointer is then null.
TagManagerService* TrackPipelineService::tagManager() {
  if (!m_tagManager) m_tagManager = lookup<TagManagerService>(m_registry);
  return m_tagManager;
}

double TrackPipelineService::downloadSpeed() const { return m_progress->downloadSpeed(); }

// Sends workChanged as well, because hasWork() depends on this count too. An unchanged value sends
// nothing.
void TrackPipelineService::setRetriesWaiting(int n) {
  if (m_retriesWaiting == n) return;
  m_retriesWaiting = n;
  Q_EMIT retriesWaitingChanged();
  Q_EMIT workChanged();
}

// Gathers the names that are already spoken for in the folder of `except`, whose downloadFolder
// must therefore be set before the call. The track itself is left out by address and not by id,
// since one id may be listed twice; a retried track can thus keep its own name.
QSet<QString> TrackPipelineService::takenTrackNames(const AlbumModel& album, const TrackModel& except) const {
  QSet<QString> taken;
  for (const auto& other : album.tracks) {
    if (other.get() != &except && other->downloadFilename && other->downloadFolder == except.downloadFolder)
      taken.insert(fileNames::collisionKey(*other->downloadFilename));
  }
  return taken;
}

// Gives true only when a job was handed to the manager. It gives false when the track is in
// another state than idle or error, when it has no address, or when the album or track has left
// the list. The state is tested again after the folders are worked out, because other code can run
// during those awaits.
QCoro::Task<bool> TrackPipelineService::downloadFile(AlbumModelPtr album, TrackModelPtr track) {
  ZD_REQUIRE_OWN_THREAD();
  QPointer<TrackPipelineService> self(this);
  if (track->currentState != ProductState::idle && track->currentState != ProductState::error) co_return false;
  if (!track->downloadUrl) {
    m_log.severe(QStringLiteral("Download url not set"));
    co_return false;
  }
  const auto s = loadedSettings(m_database);
  const QString fileTemplate = s ? s->effectiveFileStructure() : Settings::absentFileStructure();
  const QString fileName = getTrackFilename(fileTemplate, *album, *track);
  const std::optional<QString> dirs = directoryTemplate(s);
  // An address that will not be downloaded fails its job at once: no folder
  // is made for it (the album's own folders exist already).
  const bool refused = !downloadAddressProblem(*track->downloadUrl).isEmpty();
  // For a refused address the track keeps the output folder of an earlier attempt, if it has one.
  // The job is still queued below, so the failure arrives through the task's states like any
  // other.
  std::optional<QString> trackFolder = track->outputFolder;
  if (!refused) trackFolder = co_await getDestinationFolderPath(dirs, *album, track.get());
  const QString downloadFolder = co_await getDownloadFolderPath(dirs, *album);
  if (!self) co_return false;

  // Looked up again after the awaits, since the album may have been removed from the list or
  // replaced in it meanwhile.
  const AlbumModelPtr listed = m_lists->downloadListModel()->find(album->id);
  if (!listed) co_return false;
  // The track itself when the album lists it (a track may be listed twice), else the one with its id.
  TrackModelPtr target = listed->tracks.contains(track) ? track : nullptr;
  for (const auto& t : listed->tracks) {
    if (!target && t->trackId == track->trackId) target = t;
  }
  if (!target) co_return false;
  // Another start of this track (the user's retry during an automatic one)
  // may have queued it while the folders were worked out.
  if (target->currentState != ProductState::idle && target->currentState != ProductState::error) co_return false;

  // Nothing suspends between the last state test and addJob. Of two overlapping starts, only the
  // first therefore finds the track idle or in error. A co_await added in this stretch would let
  // both through.
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  // Only an idle or failed album goes back to pending and gets a new date. Starting a further
  // track leaves an album that is already under way as it is.
  if (listed->currentState == ProductState::idle || listed->currentState == ProductState::error) {
    listed->currentState = ProductState::pending;
    listed->downloadDate = now;
  }
  // Arms the albumDone signal: refreshAlbumState emits it only if it can take this id out of the
  // set. Later refreshes of the same finished album thus stay silent until one of its tracks is
  // started again.
  m_albumsUnderWay.insert(listed->id);
  target->currentState = ProductState::pending;
  target->downloadFolder = downloadFolder;
  target->outputFolder = trackFolder;
  // Two tracks of the album must never share a partial file.
  const QString distinct = fileNames::distinctFileName(fileName, takenTrackNames(*listed, *target));
  if (distinct != fileName) {
    m_log.fine(QStringLiteral("Another track of \"%1\" is saved as \"%2\"; track %3 is saved as \"%4\"")
                   .arg(listed->title, fileName, target->trackId, distinct));
  }
  // Set before the next track of the album is queued, so that takenTrackNames sees this name as
  // taken.
  target->downloadFilename = distinct;
  target->downloadDate = now;

  DownloadJob job;
  job.url = *target->downloadUrl;
  // trackOfJob later compares this path with the track's own to tell two entries with one id
  // apart. The folder and name of the track must not change while the job is under way.
  job.savePath = *target->downloadFullPath();
  job.type = DownloadType::track;
  job.album = album;
  job.id = target->trackId;
  m_manager->addJob(std::move(job));
  m_lists->downloadListModel()->refresh(listed->id, AlbumListModel::stateRoles());
  m_lists->refreshListCount();
  co_return true;
}

// Follows one task. m_tasks holds the shared pointer that keeps it alive, while the handler
// captures only the bare address: a shared pointer stored in the task's own connection would keep
// the task alive for good. The job is captured as a copy, so onTaskState does not need the task
// any more.
void TrackPipelineService::downloadStateChanged(std::shared_ptr<DownloadTask> task) {
  ZD_REQUIRE_OWN_THREAD();
  const DownloadTask* key = task.get();
  m_tasks.insert(key, task);
  DownloadJob job = task->job();
  // Only tracks feed the progress, so covers and goodies add nothing to the speed shown.
  if (job.type == DownloadType::track && job.album) m_progress->follow(task, job.album, trackOfJob(*job.album, job));
  connect(task.get(), &DownloadTask::stateChanged, this, [this, key, job](DownloadState state) {
    // A task whose job went back to the queue ends here: a new task carries the job.
    const auto followed = m_tasks.constFind(key);
    if (isTerminal(state) || (followed != m_tasks.constEnd() && (*followed)->isRequeued())) m_tasks.remove(key);
    fireAndForget(onTaskState(job, state), QStringLiteral("DownloadService.downloadStateChanged"));
  });
}

// An entry with the same id and the same path wins; otherwise the first entry with the id is
// returned, or null if there is none. If track 7 is listed twice, saved as A and B, a job for B
// passes over the first entry and returns the second.
TrackModelPtr TrackPipelineService::trackOfJob(const AlbumModel& album, const DownloadJob& job) const {
  TrackModelPtr first;
  for (const auto& t : album.tracks) {
    if (t->trackId != job.id) continue;
    if (t->downloadFullPath() == job.savePath) return t;
    if (!first) first = t;
  }
  return first;
}

void TrackPipelineService::reportStep(const TrackModel& track, const QString& step, const QString& status) {
  if (!m_analytics) return;
  m_analytics->trackDownloadStep(track.selectedFormat.value_or(QString()), track.quality(), track.trackId,
                                 track.isrc.value_or(QString()), step, status);
}

// Applies a task's state to the model according to the kind of job, then derives the album's state
// anew. A job without an album changes nothing.
QCoro::Task<> TrackPipelineService::onTaskState(DownloadJob job, DownloadState state) {
  QPointer<TrackPipelineService> self(this);
  const AlbumModelPtr album = job.album;
  if (!album) co_return;
  const ProductState mapped = rules::productStateOf(state);
  switch (job.type) {
    case DownloadType::track:
      co_await onTrackState(job, mapped);
      break;
    case DownloadType::goodie: {
      std::optional<qint64> size;
      if (mapped == ProductState::downloaded) {
        // Measured only once the download is complete; for any other state `size` stays empty, and
        // the goodie simply takes the mapped state.
        const auto measuring = [path = job.savePath]() { return fileSize(path); };
        size = co_await runFileWork(measuring);
        if (!self) co_return;
      }
      for (const auto& goodie : album->goodies) {
        // The job carries the id as text, so the number is converted for the comparison. A goodie
        // without an id can never match.
        if (!goodie->id || QString::number(*goodie->id) != job.id) continue;
        ProductState s = mapped;
        // A goodie is neither converted nor tagged, so it goes straight from downloaded to
        // finished. Its size is stored first, as refreshAlbumState adds up the sizes of finished
        // goodies.
        if (size) {
          goodie->size = QString::number(*size);
          s = ProductState::finished;
        }
        goodie->currentState = s;
        album->currentState = s;
        break;
      }
      break;
    }
    case DownloadType::largeCover: {
      if (!m_extras->coverDownloadOn()) co_return;
      const std::optional<QString> target = album->originalCoverPath();
      if (state == DownloadState::finished && target) {
        // An original cover already in place is kept, so a repeated finished state copies nothing
        // over it.
        const auto copying = [from = job.savePath, to = *target]() {
          if (QFileInfo::exists(from) && !QFileInfo::exists(to)) copyIntoPlaceBlocking(from, to);
        };
        co_await runFileWork(copying);
      }
      break;
    }
    case DownloadType::cover:
      if (!m_extras->coverDownloadOn()) co_return;
      break;
  }
  if (!self) co_return;
  co_await refreshAlbumState(album);
}

// Decides what follows a download. A complete track goes to the conversion queue, a failed one
// waits for a retry until its retries are used up, and any other state is only recorded.
QCoro::Task<> TrackPipelineService::onTrackState(DownloadJob job, ProductState mapped) {
  QPointer<TrackPipelineService> self(this);
  const AlbumModelPtr album = job.album;
  const TrackModelPtr track = trackOfJob(*album, job);
  if (!track) co_return;
  track->currentState = mapped;
  album->currentState = mapped;
  if (mapped == ProductState::downloaded) {
    reportStep(*track, QStringLiteral("Downloading"), QStringLiteral("Done"));
    const rules::ConversionDecision decision = rules::conversionDecision(
        track->downloadFullPath().value_or(job.savePath), track->selectedFormat, track->isHiRes());
    if (decision.logLine) m_log.finer(*decision.logLine);
    track->currentState = decision.needsConversion ? ProductState::converting : ProductState::addingMetadata;
    if (!decision.needsConversion) {
      // The copy keeps a file already in place; one left by an interrupted
      // run may be cut short or half tagged, so the fresh download replaces it.
      if (const std::optional<QString> output = track->outputFullPath()) {
        // True only if a file was there and could be removed, which keeps the log line below from
        // appearing on a first download.
        const auto removing = [path = *output]() { return QFileInfo::exists(path) && QFile::remove(path); };
        const bool removed = co_await runFileWork(removing);
        if (!self) co_return;
        if (removed) m_log.fine(QStringLiteral("Replacing the earlier output ") + *output);
      }
    }
    // Not awaited, so queueing the conversion does not wait for the history to be saved.
    startRefreshAlbumState(album);
    auto convertJob = std::make_shared<ConvertJob>();
    convertJob->album = album;
    convertJob->track = track;
    // A track that needs no conversion is queued as well, with the flag off. Both kinds thus reach
    // tagging by the same way, through trackConverted.
    convertJob->needsConversion = decision.needsConversion;
    if (m_convert) m_convert->addToConvertionQueue(convertJob);
  } else if (mapped == ProductState::error) {
    if (rules::isFinalFailure(track->retryCount)) {
      reportStep(*track, QStringLiteral("Downloading"), QStringLiteral("Failed"));
    } else {
      reportStep(*track, QStringLiteral("Downloading"), QStringLiteral("Retry"));
      // Awaited, so onTaskState refreshes the album only after the delay and the new start, and
      // not while the track still stands in error.
      co_await scheduleRetry(album, track);
    }
  }
}

// Each waiting track adds one to the count and takes it away again. The member is read afresh
// after the awaits, because other retries may have changed it: two failures take it from 0 to 2,
// and the two restarts back to 1 and 0. A value saved before the delay would lose such changes.
QCoro::Task<> TrackPipelineService::scheduleRetry(AlbumModelPtr album, TrackModelPtr track) {
  QPointer<TrackPipelineService> self(this);
  setRetriesWaiting(m_retriesWaiting + 1);
  co_await QCoro::sleepFor(m_options.retryDelay);
  if (!self) co_return;
  // Restarted (retryAlbum) or removed meanwhile: queueing it again would put
  // two downloads on one partial file.
  if (track->currentState == ProductState::error) {
    track->retryCount += 1;
    co_await retryDownload(album, track);
    if (!self) co_return;
  }
  // Counted until the track is queued again: its album may show no progress meanwhile.
  setRetriesWaiting(m_retriesWaiting - 1);
}

QCoro::Task<> TrackPipelineService::retryDownload(AlbumModelPtr album, TrackModelPtr track) {
  ZD_REQUIRE_OWN_THREAD();
  QPointer<TrackPipelineService> self(this);
  // downloadFile accepts only idle tracks and tracks in error, so the state is reset before it is
  // called.
  track->currentState = ProductState::idle;
  track->retryCount += 1;
  if (track->token) {
    // The address handed out with the purchase may have expired.
    try {
      QStringList tokens{*track->token};
      // Awaited in a statement of its own: g++ 12 miscompiles a co_await inside a conditional expression.
      std::optional<QString> url;
      // Without the intake service, or when it gives no address, `url` stays empty and the track
      // keeps the address it has.
      if (m_intake) url = co_await m_intake->getTrackToken(std::move(tokens));
      if (url) track->downloadUrl = *url;
    } catch (const std::exception& e) {
      // Try the old address: the download then ends finished or in error, never stuck.
      m_log.severe(QStringLiteral("The track address could not be refreshed"), LogError::from(e));
    }
    if (!self) co_return;
  }
  // C++ does not allow co_await inside a catch handler, so the flag carries the failure out to
  // where the album can be refreshed.
  bool failed = false;
  try {
    co_await downloadFile(album, track);
  } catch (const std::exception& e) {
    m_log.severe(QStringLiteral("The track could not be queued again"), LogError::from(e));
    failed = true;
  }
  if (failed && self) {
    // downloadFile may have thrown with the track already pending. Error is set again, so that the
    // track can be started once more.
    track->currentState = ProductState::error;
    co_await refreshAlbumState(album);
  }
}

// Takes the track from the converter's result to finished or error. Tags come first and the check
// second, because tagging changes the file, while the size and checksum have to describe its final
// bytes.
QCoro::Task<> TrackPipelineService::trackConverted(std::shared_ptr<ConvertJob> job) {
  ZD_REQUIRE_OWN_THREAD();
  QPointer<TrackPipelineService> self(this);
  if (!job || !job->album || !job->track) co_return;
  const AlbumModelPtr album = job->album;
  const TrackModelPtr track = job->track;
  bool converted = false;
  if (job->outputPath) {
    // A path alone does not count as success: the output file must also exist.
    const auto checking = [path = *job->outputPath]() { return QFileInfo::exists(path); };
    converted = co_await runFileWork(checking);
    if (!self) co_return;
  }
  if (!converted) {
    reportStep(*track, QStringLiteral("Converting"), QStringLiteral("Failed"));
    // When conversion fails, the downloaded source is deleted too. No automatic retry follows,
    // since scheduleRetry is reached only from a failed download.
    if (const auto downloaded = track->downloadFullPath()) {
      const auto deleting = [path = *downloaded]() { QFile::remove(path); };
      co_await runFileWork(deleting);
      if (!self) co_return;
    }
    track->currentState = ProductState::error;
  } else {
    const QString outputPath = *job->outputPath;
    track->currentState = ProductState::addingMetadata;
    startRefreshAlbumState(album);
    const bool tagged = co_await writeTags(album, track, outputPath);
    if (!self) co_return;
    if (tagged) {
      // Finished only once the file as written plays from start to end.
      const VerifiedFile verified = co_await verifyOutput(album, track, outputPath);
      if (!self) co_return;
      if (verified.problem.isEmpty()) {
        // Stored before the state becomes finished, because the album's total counts the sizes of
        // finished tracks.
        track->size = QString::number(verified.size);
        reportStep(*track, QStringLiteral("Converting"), QStringLiteral("Done"));
        track->currentState = ProductState::finished;
        reportStep(*track, QStringLiteral("Finish"), QStringLiteral("Done"));
      } else {
        m_log.severe(QStringLiteral("The file of track %1 \"%2\" does not play to its end and was removed: %3")
                         .arg(track->trackId, track->trackTitle, verified.problem));
        reportStep(*track, QStringLiteral("Verifying"), QStringLiteral("Failed"));
        // verifyOutput has already removed the file at this point, so only the state is left to
        // set.
        track->currentState = ProductState::error;
      }
    } else {
      reportStep(*track, QStringLiteral("Adding MetaData"), QStringLiteral("Failed"));
      track->currentState = ProductState::error;
    }
  }
  startRefreshAlbumState(album);
}

// Gives false only when the values cannot be put together or the service is gone before tagging
// starts. What the tagger itself makes of the file does not change the result.
QCoro::Task<bool> TrackPipelineService::writeTags(AlbumModelPtr album, TrackModelPtr track, QString outputPath) {
  TagValues values;
  try {
    // Thrown to reach the handler below, which reports and logs both kinds of missing value in one
    // place.
    if (!album->artist) throw std::runtime_error("The album has no artist");
    if (outputPath.isEmpty()) throw std::runtime_error("The track has no output file");
    values.albumTitle = album->title;
    values.albumArtist = album->artist;
    values.title = track->trackTitle;
    values.artist = track->trackArtist.value_or(QString());
    values.composer = track->trackComposer.value_or(QString());
    values.copyright = track->copyright.value_or(QString());
    // The track's own value comes first, then the album's, then an empty text. A track without a
    // date on an album dated 2020 is tagged 2020; the genre follows the same order.
    values.releaseDate = track->releaseDate.value_or(album->releaseDate.value_or(QString()));
    values.genre = track->trackGenre.value_or(album->genre.value_or(QString()));
    values.isrc = track->isrc.value_or(QString());
    if (track->trackDisc) values.discNumber = QString::number(*track->trackDisc);
    values.discTotal = QString::number(album->cdCount);
    values.trackNumber = QString::number(track->trackNumber);
    if (album->trackCount) values.trackTotal = QString::number(*album->trackCount);
    values.trackId = track->trackId;
    values.work = track->trackWork;
  } catch (const std::exception& e) {
    reportStep(*track, QStringLiteral("Adding MetaData"), QStringLiteral("Failed"));
    m_log.severe(QStringLiteral("Tag values are missing"), LogError::from(e));
    co_return false;
  }
  QPointer<TrackPipelineService> self(this);
  const std::optional<QString> cover = co_await m_extras->coverForTags(album);
  if (!self) co_return false;
  // With no tag manager registered, the file stays as it is and the track still passes this step.
  if (TagManagerService* tagger = tagManager()) {
    // The tagger's own failure is logged there and does not fail the track.
    co_await tagger->writeTags(outputPath, cover, values);
  }
  if (self) reportStep(*track, QStringLiteral("Adding MetaData"), QStringLiteral("Done"));
  co_return true;
}

void TrackPipelineService::startRefreshAlbumState(const AlbumModelPtr& album) {
  fireAndForget(refreshAlbumState(album), QStringLiteral("DownloadService._refreshAlbumState"));
}

// Derives the album's state from its parts, clears the temporary folder of a finished album, adds
// up its size, saves the history and only then announces and shows the result. Several refreshes
// of one album may overlap, since most callers do not await them.
QCoro::Task<> TrackPipelineService::refreshAlbumState(AlbumModelPtr album) {
  QPointer<TrackPipelineService> self(this);
  // Until the state is saved and shown: the work has not settled before.
  const Busy busy(this);
  try {
    const ProductState state = rules::deriveAlbumState(*album, m_extras->goodiesDownloadOn());
    if (state == ProductState::finished && album->downloadFolder) {
      // The temporary folder goes once the album is complete, unless another
      // unfinished album (the same one in another format) still uses it.
      const bool shared =
          std::any_of(m_lists->downloadList().begin(), m_lists->downloadList().end(), [&](const AlbumModelPtr& a) {
            return a != album && a->downloadFolder == album->downloadFolder &&
                   a->currentState != ProductState::finished;
          });
      if (!shared) {
        // The folder and file names are copied out beforehand, so the file work never reads the
        // album's models.
        const auto cleaning = [folder = *album->downloadFolder, files = downloadedFiles(*album)]() {
          removeDownloadedFiles(folder, files);
        };
        co_await runFileWork(cleaning);
        if (!self) co_return;
      }
    }
    album->currentState = state;
    if (state == ProductState::finished) {
      // Sizes are kept as decimal text, and a missing or unreadable one counts as 0. Finished
      // tracks of 30000000 and 20000000 bytes with a finished goodie of 500000 give "50500000".
      qint64 total = 0;
      for (const auto& t : album->tracks) {
        if (t->currentState == ProductState::finished) total += t->size.value_or(QString()).toLongLong();
      }
      for (const auto& g : album->goodies) {
        if (g->currentState == ProductState::finished) total += g->size.value_or(QString()).toLongLong();
      }
      album->size = QString::number(total);
    }
    co_await m_lists->saveHistory();
    if (!self) co_return;
    // Once per album finished in this run, with its files in place and the history saved.
    if (state == ProductState::finished && m_albumsUnderWay.remove(album->id)) Q_EMIT albumDone(album);
    if (!m_lists->downloadListModel()->replace(album, AlbumListModel::stateRoles())) co_return;
    m_lists->refreshListCount();
  } catch (const std::exception& e) {
    // The album may have left the list meanwhile; what was done stays done.
    if (self) m_log.finest(QStringLiteral("Album state not stored: ") + QString::fromUtf8(e.what()));
  }
}

QCoro::Task<TrackPipelineService::VerifiedFile> TrackPipelineService::verifyOutput(AlbumModelPtr album,
                                                                                   TrackModelPtr track,
                                                                                   QString outputPath) {
  QPointer<TrackPipelineService> self(this);
  VerifiedFile result;
  // With checking switched off, only the size is measured. The file passes without being decoded,
  // and nothing is recorded in the library.
  if (!m_options.verifyFiles) {
    const auto measuring = [outputPath]() { return QFileInfo(outputPath).size(); };
    result.size = co_await runFileWork(measuring);
    co_return result;
  }
  const fileChecks::CheckedFile checked = co_await fileChecks::checkFile(outputPath);
  if (!self) co_return result;
  const fileChecks::AudioCheck& check = checked.audio;
  const std::optional<fileChecks::FileDigest>& digest = checked.digest;
  // The file must both decode to its end and yield a digest. A digest that is missing after a good
  // decode brings no text of its own, so a general one is used; an empty `problem` would count as
  // a pass.
  if (!check.ok || !digest) {
    result.problem = check.ok ? QStringLiteral("the file cannot be read") : check.problem;
    const auto removing = [outputPath]() { QFile::remove(outputPath); };
    co_await runFileWork(removing);
    co_return result;
  }
  result.size = digest->size;
  // Reached only by files that passed, so the library never receives the digest of a rejected file
  // from here.
  if (m_library) m_library->recordFile(*album, *track, outputPath, *digest);
  co_return result;
}

}  // namespace zd
