/*
 * Ends the review of the awaiting list: updateAlbumFormat puts the chosen format on albums and
 * their tracks, and addToQueue moves the albums into the download list. Both change the album
 * objects the lists service holds, so the format and folder set here go with an album into the
 * queue. The services are held by QPointer and can vanish during a wait, which is why they are
 * tested again before the work goes on.
 */
#include "services/download/queue_admission.h"

#include "core/registry.h"
#include "core/ui/dialogs.h"
#include "model/local/settings.h"
#include "services/analytics/analitycs_service.h"
#include "services/database/database_service.h"
#include "services/download/album_list_model.h"
#include "services/download/download_lists_service.h"
#include "services/download/download_queue_service.h"
#include "services/download/library_service.h"

namespace zd {

QueueAdmission::QueueAdmission(DownloadListsService* lists, DownloadQueueService* queue, LibraryService* library,
                               DatabaseService* database, AnalitycsService* analytics, Dialogs& dialogs,
                               QObject* parent)
    : QObject(parent),
      m_lists(lists),
      m_queue(queue),
      m_library(library),
      m_database(database),
      m_analytics(analytics),
      m_dialogs(dialogs) {}

QueueAdmission::QueueAdmission(Registry& registry, QObject* parent)
    : QueueAdmission(&registry.find<DownloadListsService>(), &registry.find<DownloadQueueService>(),
                     &registry.find<LibraryService>(), &registry.find<DatabaseService>(),
                     registry.isRegistered<AnalitycsService>() ? &registry.find<AnalitycsService>() : nullptr,
                     registry.find<Dialogs>(), parent) {}

// Settings that are missing or not yet loaded give false, so updateAlbumFormat then changes one
// album and stores no default.
bool QueueAdmission::isFirstLaunch() const {
  return m_database && m_database->appSettings().isLoaded() && m_database->appSettings().isFirstLaunch();
}

QCoro::Task<> QueueAdmission::updateAlbumFormat(AlbumModelPtr album, QString format) {
  QPointer<QueueAdmission> self(this);
  if (!m_lists) co_return;
  if (isFirstLaunch()) {
    // Stored at once.
    m_database->appSettings().update([&format](Settings& s) {
      // Cleared before the loop below: its calls to this same method must find isFirstLaunch()
      // false, or they would enter this branch again.
      s.isFirstLaunch = false;
      s.defaultAudioFormat = format;
    });
    // Every waiting album, this one included, gets the first format.
    const AlbumList waiting = m_lists->awaitingList();
    for (const AlbumModelPtr& other : waiting) {
      co_await updateAlbumFormat(other, format);
      if (!self || !m_lists) co_return;
    }
    co_return;
  }
  // The id decides, not the pointer: the object in the list is the one changed, and an id that is
  // not waiting changes nothing.
  for (const AlbumModelPtr& waiting : m_lists->awaitingList()) {
    if (waiting->id != album->id) continue;
    waiting->format = format;
    for (const TrackModelPtr& track : waiting->tracks) track->selectedFormat = format;
    m_lists->refreshAlbum(waiting->id, AlbumListModel::formatRoles());
    break;
  }
}

QCoro::Task<std::optional<int>> QueueAdmission::addToQueue(QString folder, std::function<void(int)> added) {
  QPointer<QueueAdmission> self(this);
  if (!m_lists || !m_queue || !m_library) co_return std::nullopt;
  const bool writable = co_await LibraryService::isDirectoryWritable(folder);
  if (!self || !m_lists || !m_library) co_return std::nullopt;
  if (!writable) {
    co_await m_dialogs.showFolderNotWritableError(folder);
    co_return std::nullopt;
  }
  // What is already in that folder in the chosen format is not downloaded again.
  const AlbumList listed = m_lists->awaitingList();
  co_await m_library->findDownloadedTracks(listed, folder);
  if (!self || !m_lists || !m_library) co_return std::nullopt;
  AlbumList waiting;
  // Read again after the wait, as the list may have changed. Finished albums are not queued but
  // still leave the awaiting list below: of five waiting with two finished, three are queued and
  // the count is 3.
  for (const AlbumModelPtr& album : m_lists->awaitingList()) {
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
  m_lists->appendToDownloadList(waiting);
  m_lists->setAwaitingList({});
  m_lists->refreshListCount();
  co_await m_lists->saveHistory();
  // The albums have been moved by now, so the count is returned even when a service has gone; the
  // callback is skipped then.
  if (!self || !m_lists || !m_queue) co_return count;
  // Called before downloadProducts is awaited, so the caller learns the count without waiting for
  // that task.
  if (added) added(count);
  // The new albums join downloads that are running; otherwise they wait for
  // the start button.
  if (m_lists->inProgressCount() > 0) co_await m_queue->downloadProducts();
  co_return count;
}

}  // namespace zd
