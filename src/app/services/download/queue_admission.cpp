#include "services/download/queue_admission.h"

#include "core/registry.h"
#include "core/ui/dialogs.h"
#include "model/local/settings.h"
#include "services/analytics/analitycs_service.h"
#include "services/database/database_service.h"
#include "services/download/album_list_model.h"
#include "services/download/download_service.h"

namespace zd {

QueueAdmission::QueueAdmission(DownloadService* download, DatabaseService* database, AnalitycsService* analytics,
                               QObject* parent)
    : QObject(parent), m_download(download), m_database(database), m_analytics(analytics) {}

QueueAdmission::QueueAdmission(Registry& registry, QObject* parent)
    : QueueAdmission(&registry.find<DownloadService>(), &registry.find<DatabaseService>(),
                     registry.isRegistered<AnalitycsService>() ? &registry.find<AnalitycsService>() : nullptr, parent) {
}

bool QueueAdmission::isFirstLaunch() const {
  return m_database && m_database->appSettings().isLoaded() && m_database->appSettings().isFirstLaunch();
}

QCoro::Task<> QueueAdmission::updateAlbumFormat(AlbumModelPtr album, QString format) {
  QPointer<QueueAdmission> self(this);
  if (!m_download) co_return;
  if (isFirstLaunch()) {
    // Stored at once.
    m_database->appSettings().update([&format](Settings& s) {
      s.isFirstLaunch = false;
      s.defaultAudioFormat = format;
    });
    // Every waiting album, this one included, gets the first format.
    const AlbumList waiting = m_download->awaitingList();
    for (const AlbumModelPtr& other : waiting) {
      co_await updateAlbumFormat(other, format);
      if (!self || !m_download) co_return;
    }
    co_return;
  }
  for (const AlbumModelPtr& waiting : m_download->awaitingList()) {
    if (waiting->id != album->id) continue;
    waiting->format = format;
    for (const TrackModelPtr& track : waiting->tracks) track->selectedFormat = format;
    m_download->refreshAlbum(waiting->id, AlbumListModel::formatRoles());
    break;
  }
}

QCoro::Task<std::optional<int>> QueueAdmission::addToQueue(QString folder, std::function<void(int)> added) {
  QPointer<QueueAdmission> self(this);
  if (!m_download) co_return std::nullopt;
  const bool writable = co_await DownloadService::isDirectoryWritable(folder);
  if (!self || !m_download) co_return std::nullopt;
  if (!writable) {
    co_await dialogs().showFolderNotWritableError(folder);
    co_return std::nullopt;
  }
  // What is already in that folder in the chosen format is not downloaded again.
  const AlbumList listed = m_download->awaitingList();
  co_await m_download->findDownloadedTracks(listed, folder);
  if (!self || !m_download) co_return std::nullopt;
  AlbumList waiting;
  for (const AlbumModelPtr& album : m_download->awaitingList()) {
    if (album->currentState != ProductState::finished) waiting.append(album);
  }
  const int count = int(waiting.size());
  for (const AlbumModelPtr& album : waiting) {
    album->baseFolder = folder;
    if (!m_analytics) continue;
    for (const TrackModelPtr& track : album->tracks) {
      m_analytics->trackDownloadStep(track->selectedFormat.value_or(QString()), track->quality(), track->trackId,
                                     track->isrc.value_or(QString()), QStringLiteral("Add2Queue"),
                                     QStringLiteral("Ready"));
    }
  }
  m_download->appendToDownloadList(waiting);
  m_download->setAwaitingList({});
  m_download->refreshListCount();
  co_await m_download->saveHistory();
  if (!self || !m_download) co_return count;
  if (added) added(count);
  // The new albums join downloads that are running; otherwise they wait for
  // the start button.
  if (m_download->inProgressCount() > 0) co_await m_download->downloadProducts();
  co_return count;
}

}  // namespace zd
