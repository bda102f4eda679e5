#pragma once

#include "core/registry.h"
#include "model/product_model.h"

#include <QPointer>
#include <QSet>

#include <optional>

namespace zd {

class DatabaseService;
class DownloadManager;
class Logger;

// The files of an album beside its tracks: the covers (the small one for
// tagging, the large one kept beside the music when the user wants it) and
// the extras (booklets and such), queued with the album's downloads. Lives on
// the GUI thread.
class ExtrasService : public Service {
  Q_OBJECT
 public:
  ExtrasService(DownloadManager& manager, DatabaseService* database, QObject* parent = nullptr);

  QCoro::Task<> downloadCover(AlbumModelPtr album);
  QCoro::Task<> downloadGoodies(AlbumModelPtr album);
  // The album's cover for tagging, once its download has ended; nothing when
  // there is none (logged once per album when it could not be downloaded).
  QCoro::Task<std::optional<QString>> coverForTags(AlbumModelPtr album);

  // The user's choices: the large cover kept, the extras downloaded.
  bool coverDownloadOn() const;
  bool goodiesDownloadOn() const;

 private:
  Logger& m_log;
  QPointer<DownloadManager> m_manager;
  QPointer<DatabaseService> m_database;
  // Albums whose missing cover was logged in this run.
  QSet<QString> m_coverMissingLogged;
};

}  // namespace zd
