/*
 * Passes each list change to the model that holds the albums, then announces it with the list's
 * own signal. The models are the only store: the list getters read from them, so there is no
 * second copy to keep in step. Counting is a separate step that the list changes here do not
 * trigger, so callers run refreshListCount after them.
 */
#include "services/download/download_lists_service.h"

#include "core/thread_affinity.h"
#include "model/local/app_settings.h"
#include "services/database/database_service.h"
#include "services/download/download_options.h"


namespace zd {

// The pointer refers to the database's own record, so it must not outlive the database.
const Settings* loadedSettings(DatabaseService* database) {
  return database && database->appSettings().isLoaded() ? &database->appSettings().record() : nullptr;
}

// Both models are children of this service and are deleted with it.
DownloadListsService::DownloadListsService(DatabaseService* database, QObject* parent)
    : Service(parent),
      m_database(database),
      m_downloadModel(new AlbumListModel(this)),
      m_awaitingModel(new AlbumListModel(this)) {}

void DownloadListsService::setDownloadList(AlbumList albums) {
  ZD_REQUIRE_OWN_THREAD();
  m_downloadModel->setAlbums(std::move(albums));
  Q_EMIT downloadListChanged();
}

void DownloadListsService::appendToDownloadList(const AlbumList& albums) {
  ZD_REQUIRE_OWN_THREAD();
  m_downloadModel->append(albums);
  Q_EMIT downloadListChanged();
}

void DownloadListsService::setAwaitingList(AlbumList albums) {
  ZD_REQUIRE_OWN_THREAD();
  m_awaitingModel->setAlbums(std::move(albums));
  Q_EMIT awaitingListChanged();
}

void DownloadListsService::appendToAwaitingList(const AlbumList& albums) {
  ZD_REQUIRE_OWN_THREAD();
  m_awaitingModel->append(albums);
  Q_EMIT awaitingListChanged();
}

void DownloadListsService::refreshDownloadList(const QList<int>& roles) {
  m_downloadModel->refreshAll(roles);
  Q_EMIT downloadListChanged();
}

void DownloadListsService::refreshAwaitingList(const QList<int>& roles) {
  m_awaitingModel->refreshAll(roles);
  Q_EMIT awaitingListChanged();
}

// The model without this id ignores the call. Neither list signal is emitted, only the row's data
// change.
void DownloadListsService::refreshAlbum(const QString& id, const QList<int>& roles) {
  m_downloadModel->refresh(id, roles);
  m_awaitingModel->refresh(id, roles);
}

void DownloadListsService::refreshListCount() {
  ZD_REQUIRE_OWN_THREAD();
  const rules::ListCounts counts = rules::countLists(awaitingList(), downloadList());
  if (!(counts == m_counts)) {
    m_counts = counts;
    Q_EMIT countsChanged();
  }
  Q_EMIT listCounted();
}

QCoro::Task<> DownloadListsService::saveHistory() {
  // The QPointer also turns null when the database is destroyed first, and saving then does
  // nothing.
  if (m_database) co_await m_database->saveHistory(downloadList());
}

}  // namespace zd
