// What of a purchase is already on the disk: the record of downloaded files,
// the check of waiting albums against it and against the files at their
// expected paths.

#include "services/download/library_service_impl.h"

#include "core/async.h"
#include "core/file_work.h"
#include "core/logger.h"
#include "core/naming/output_folders.h"
#include "core/thread_affinity.h"
#include "model/audio_format.h"
#include "model/local/settings.h"
#include "model/model_naming.h"
#include "services/audio_convert/convert_plan.h"
#include "services/database/database_service.h"
#include "services/download/download_lists_service.h"
#include "services/download/download_options.h"
#include "services/download/file_checks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zd {

namespace {

using fileChecks::FileDigest;

// Where one track of a waiting album would be, and what the record says of it.
struct Probe {
  TrackModelPtr track;
  QString folder;    // the track's output folder
  QString fileName;  // its download file name (the store's extension)
  QString expected;  // the finished file (the format's extension)
  std::optional<DownloadRecord::Entry> recorded;
  QString recordedPath;                // absolute
  std::optional<FileDigest> known;     // a digest of recordedPath made earlier in this run
  std::optional<FileDigest> knownAlt;  // the same of expected
};

enum class Found { missing, present, candidate };

struct Finding {
  Found found = Found::missing;
  QString path;
  std::optional<FileDigest> digest;
  QString note;  // why a recorded file does not count
};

bool sameFile(const std::optional<FileDigest>& known, const QFileInfo& info) {
  return known && known->size == info.size() && known->modified == info.lastModified().toMSecsSinceEpoch();
}

// File work: the recorded files checked by size and checksum; files at the
// expected path that the record does not vouch for become candidates.
QList<Finding> inspect(const QList<Probe>& probes) {
  QList<Finding> out;
  for (const Probe& p : probes) {
    Finding f;
    if (p.recorded) {
      const QFileInfo info(p.recordedPath);
      if (!info.isFile()) {
        f.note = QStringLiteral("is missing");
      } else if (info.size() != p.recorded->size) {
        f.note = QStringLiteral("has %1 bytes, not %2").arg(info.size()).arg(p.recorded->size);
      } else {
        const std::optional<FileDigest> digest =
            sameFile(p.known, info) ? p.known : fileChecks::digestOf(p.recordedPath);
        if (digest && digest->sha256 == p.recorded->sha256) {
          f.found = Found::present;
          f.path = p.recordedPath;
          f.digest = digest;
        } else {
          f.note = QStringLiteral("differs from its checksum");
        }
      }
    }
    if (f.found == Found::missing && (!p.recorded || p.recordedPath != p.expected) && QFileInfo(p.expected).isFile()) {
      f.found = Found::candidate;
      f.path = p.expected;
    }
    out.append(f);
  }
  return out;
}

}  // namespace

LibraryServiceImpl::LibraryServiceImpl(DownloadListsService& lists, DatabaseService* database, QObject* parent)
    : LibraryService(parent),
      m_log(getLogger(QStringLiteral("DownloadService"))),
      m_lists(&lists),
      m_database(database) {}

DownloadRecord& LibraryServiceImpl::record() {
  if (!m_record) m_record = m_database ? m_database->getDownloadRecord() : DownloadRecord{};
  return *m_record;
}

void LibraryServiceImpl::saveRecord() {
  if (m_database && m_record) m_database->saveDownloadRecord(*m_record);
}

QCoro::Task<> LibraryServiceImpl::findDownloadedTracks(AlbumList albums, QString baseFolder) {
  ZD_REQUIRE_OWN_THREAD();
  QPointer<LibraryServiceImpl> self(this);
  for (const AlbumModelPtr& album : albums) {
    if (!album || album->downloadAgain) continue;
    co_await findDownloadedTracksOf(album, baseFolder);
    if (!self) co_return;
  }
}

QCoro::Task<> LibraryServiceImpl::findDownloadedTracksOf(AlbumModelPtr album, QString baseFolder) {
  QPointer<LibraryServiceImpl> self(this);
  const quint64 run = ++m_presenceRuns[album->id];
  const auto current = [this, self, album, run]() {
    return self && m_lists && m_presenceRuns.value(album->id) == run &&
           m_lists->awaitingListModel()->find(album->id) == album && !album->downloadAgain;
  };
  const Settings* s = loadedSettings(m_database);
  const std::optional<AudioFormat> format = AudioFormat::byName(album->format.value_or(QString()));
  if (!s || !format || baseFolder.isEmpty()) co_return;
  const QString dirs = s->effectiveDirectoryStructure();
  const QString fileTemplate = s->effectiveFileStructure();

  QList<Probe> probes;
  try {
    const NamingAlbum naming = namingAlbum(*album);
    for (const TrackModelPtr& track : album->tracks) {
      Probe p;
      p.track = track;
      const NamingTrack namingOfTrack = namingTrack(*track);
      p.folder = joinPath(baseFolder, relativeOutputFolder(dirs, naming, &namingOfTrack));
      p.fileName = getTrackFilename(fileTemplate, *album, *track);
      p.expected = replaceTrailingExtension(joinPath(p.folder, p.fileName), track->extension, format->fileExtension);
      if (const DownloadRecord::Entry* e = record().find(album->zembraId, track->trackId, format->name)) {
        p.recorded = *e;
        p.recordedPath = joinPath(baseFolder, e->path);
        if (const auto it = m_digests.constFind(p.recordedPath); it != m_digests.cend()) p.known = *it;
      }
      probes.append(p);
    }
  } catch (const std::exception& e) {
    // A name the templates cannot make: the album is downloaded as it is.
    m_log.fine(
        QStringLiteral("The files of \"%1\" cannot be looked for: %2").arg(album->title, QString::fromUtf8(e.what())));
    co_return;
  }

  const auto inspecting = [probes]() { return inspect(probes); };
  QList<Finding> findings = co_await runFileWork(inspecting);
  if (!current()) co_return;

  bool recordChanged = false;
  for (qsizetype i = 0; i < findings.size(); ++i) {
    Finding& f = findings[i];
    const Probe& p = probes.at(i);
    if (f.digest) m_digests.insert(f.path, *f.digest);
    if (p.recorded && f.found != Found::present)
      m_log.info(QStringLiteral("The recorded file %1 %2; it is downloaded again").arg(p.recordedPath, f.note));
    if (f.found != Found::candidate) continue;
    // Not in the record (downloaded before it existed, or put there by hand):
    // taken when its audio plays to its end.
    fileChecks::CheckedFile checked = co_await fileChecks::checkFile(f.path);
    if (!current()) co_return;
    if (!checked.audio.ok) {
      m_log.info(QStringLiteral("The file %1 is downloaded again: %2").arg(f.path, checked.audio.problem));
      f.found = Found::missing;
      continue;
    }
    f.digest = std::move(checked.digest);
    const QString relative = QDir(baseFolder).relativeFilePath(f.path);
    if (!f.digest || !DownloadRecord::isInsidePath(relative)) {
      f.found = Found::missing;
      continue;
    }
    m_digests.insert(f.path, *f.digest);
    record().put({album->zembraId, p.track->trackId, format->name, relative, f.digest->size, f.digest->sha256});
    recordChanged = true;
    m_log.info(QStringLiteral("Adopted the file already in place: ") + f.path);
  }
  if (recordChanged) saveRecord();

  // The tracks found count as finished; the others (found by an earlier
  // check, in another format or folder) are downloaded.
  int present = 0;
  for (qsizetype i = 0; i < findings.size(); ++i) {
    const Finding& f = findings.at(i);
    const Probe& p = probes.at(i);
    if (f.found == Found::present || f.found == Found::candidate) {
      ++present;
      p.track->currentState = ProductState::finished;
      // The folder as a download gives it, unless the record names another.
      const QString folder = QFileInfo(f.path).path();
      p.track->outputFolder = QDir(folder) == QDir(p.folder) ? p.folder : folder;
      p.track->downloadFilename = p.fileName;
      if (f.digest) p.track->size = QString::number(f.digest->size);
    } else if (p.track->currentState == ProductState::finished) {
      p.track->currentState = ProductState::idle;
    }
  }
  const bool all = present == probes.size() && present > 0;
  album->currentState = all ? ProductState::finished : ProductState::idle;
  if (all) album->outputFolder = joinPath(baseFolder, relativeOutputFolder(dirs, namingAlbum(*album), nullptr));
  if (present > 0)
    m_log.fine(QStringLiteral("%1 of %2 tracks of \"%3\" are already downloaded")
                   .arg(present)
                   .arg(probes.size())
                   .arg(album->title));
  m_lists->awaitingListModel()->refresh(album->id, AlbumListModel::stateRoles());
  m_lists->refreshListCount();
}

void LibraryServiceImpl::downloadAgain(QString albumId) {
  ZD_REQUIRE_OWN_THREAD();
  if (!m_lists) return;
  const AlbumModelPtr album = m_lists->awaitingListModel()->find(albumId);
  if (!album) return;
  album->downloadAgain = true;
  ++m_presenceRuns[albumId];
  for (const TrackModelPtr& track : album->tracks) {
    if (track->currentState == ProductState::finished) track->currentState = ProductState::idle;
  }
  album->currentState = ProductState::idle;
  m_lists->awaitingListModel()->refresh(albumId, AlbumListModel::stateRoles());
  m_lists->refreshListCount();
}

void LibraryServiceImpl::recordFile(const AlbumModel& album, const TrackModel& track, const QString& path,
                                    const FileDigest& digest) {
  m_digests.insert(path, digest);
  const QString base = album.baseFolder.value_or(QString());
  const QString relative = base.isEmpty() ? QString() : QDir(base).relativeFilePath(path);
  const QString format = track.selectedFormat.value_or(album.format.value_or(QString()));
  if (DownloadRecord::isInsidePath(relative) && !format.isEmpty()) {
    record().put({album.zembraId, track.trackId, format, relative, digest.size, digest.sha256});
    saveRecord();
  }
}

}  // namespace zd
