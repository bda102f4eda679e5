#pragma once

#include "core/registry.h"
#include "model/product_model.h"

#include <QPointer>

#include <functional>

namespace zd {

class DownloadListsService;
class DownloadManager;

// What the user takes out of the two lists or reorders: an album (its
// downloads stopped), tracks or an extra of a waiting album, the finished
// albums, the order by title. Lives on the GUI thread.
class ListEditingService : public Service {
  Q_OBJECT
 public:
  ListEditingService(DownloadListsService& lists, DownloadManager& manager, QObject* parent = nullptr);

  QCoro::Task<> removeAlbum(AlbumModelPtr album);
  QCoro::Task<> removeTrack(TrackModelPtr track);
  // Takes the tracks that match out of a waiting album; an album left
  // without tracks leaves the awaiting list.
  QCoro::Task<> removeAwaitingTracks(QString albumId, std::function<bool(const TrackModel&)> which);
  // Takes one extra out of a waiting album (an album without extras stays).
  void removeAwaitingGoodie(QString albumId, int index);
  QCoro::Task<> clearFinished();
  // By title, ascending, then descending on every second call.
  void sortByTitle();

 private:
  QPointer<DownloadListsService> m_lists;
  QPointer<DownloadManager> m_manager;
  bool m_titleSortAscending = false;
};

}  // namespace zd
