/*
 * Edits the download and awaiting lists on behalf of the user. Changes to a whole list are made on
 * a local copy that is then handed back to DownloadListsService, while tracks and extras are taken
 * out of the album model itself, followed by a refresh of that album. Removing an album first
 * cancels the tasks of its tracks, and removing the last track of a waiting album ends in the same
 * path.
 */
#include "services/download/list_editing_service.h"

#include "core/download_manager/download_manager.h"
#include "core/thread_affinity.h"
#include "services/download/download_lists_service.h"
#include "services/download/state_rules.h"


#include <algorithm>

namespace zd {

ListEditingService::ListEditingService(DownloadListsService& lists, DownloadManager& manager, QObject* parent)
    : Service(parent), m_lists(&lists), m_manager(&manager) {}

QCoro::Task<> ListEditingService::clearFinished() {
  ZD_REQUIRE_OWN_THREAD();
  AlbumList kept = m_lists->downloadList();
  // rules::hasEnded decides what goes, not a comparison with the finished state alone.
  kept.removeIf([](const AlbumModelPtr& a) { return rules::hasEnded(a->currentState); });
  m_lists->setDownloadList(std::move(kept));
  m_lists->refreshListCount();
  co_await m_lists->saveHistory();
}

void ListEditingService::sortByTitle() {
  ZD_REQUIRE_OWN_THREAD();
  AlbumList sorted = m_lists->downloadList();
  // Plain comparison by character codes.
  std::sort(sorted.begin(), sorted.end(),
            [](const AlbumModelPtr& a, const AlbumModelPtr& b) { return QString::compare(a->title, b->title) < 0; });
  // The flag tells what the previous call did, not how the list is ordered now. Titles A, B, C
  // come out as A, B, C on the first call and as C, B, A on the second, even if albums were added
  // in between.
  if (m_titleSortAscending) {
    std::reverse(sorted.begin(), sorted.end());
    m_titleSortAscending = false;
  } else {
    m_titleSortAscending = true;
  }
  m_lists->setDownloadList(std::move(sorted));
}

QCoro::Task<> ListEditingService::removeAlbum(AlbumModelPtr album) {
  ZD_REQUIRE_OWN_THREAD();
  QPointer<ListEditingService> self(this);
  for (const auto& track : album->tracks) {
    co_await removeTrack(track);
    // This service may be destroyed while the coroutine is suspended; the members must not be
    // touched after that.
    if (!self) co_return;
  }
  album->currentState = ProductState::finished;
  AlbumList downloads = m_lists->downloadList();
  // Compared by id rather than by pointer, so another model of the same album goes too. Both lists
  // are filtered because the album may be in either; where it is absent, nothing is removed.
  downloads.removeIf([&](const AlbumModelPtr& a) { return a->id == album->id; });
  m_lists->setDownloadList(std::move(downloads));
  AlbumList awaiting = m_lists->awaitingList();
  awaiting.removeIf([&](const AlbumModelPtr& a) { return a->id == album->id; });
  m_lists->setAwaitingList(std::move(awaiting));
  m_lists->refreshListCount();
  co_await m_lists->saveHistory();
}

QCoro::Task<> ListEditingService::removeTrack(TrackModelPtr track) {
  // Only stops the download: the track stays in its album. A track without a task is left alone.
  if (auto task = m_manager->getTask(track->trackId)) task->cancel();
  co_return;
}

QCoro::Task<> ListEditingService::removeAwaitingTracks(QString albumId, std::function<bool(const TrackModel&)> which) {
  ZD_REQUIRE_OWN_THREAD();
  const AlbumModelPtr album = m_lists->awaitingListModel()->find(albumId);
  if (!album) co_return;
  // When nothing matches, the views are not refreshed.
  if (album->tracks.removeIf([&](const TrackModelPtr& t) { return which(*t); }) == 0) co_return;
  if (album->tracks.isEmpty())
    co_await removeAlbum(album);
  else
    m_lists->refreshAlbum(album->id, AlbumListModel::contentRoles());
}

void ListEditingService::removeAwaitingGoodie(QString albumId, int index) {
  ZD_REQUIRE_OWN_THREAD();
  const AlbumModelPtr album = m_lists->awaitingListModel()->find(albumId);
  // An index outside the current extras is ignored: with two extras, only 0 and 1 are accepted.
  if (!album || index < 0 || index >= album->goodies.size()) return;
  album->goodies.removeAt(index);
  m_lists->refreshAlbum(album->id, AlbumListModel::contentRoles());
}

}  // namespace zd
