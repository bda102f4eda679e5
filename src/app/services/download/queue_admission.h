#pragma once

#include "model/album_model.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace zd {

class AnalitycsService;
class DatabaseService;
class DownloadListsService;
class DownloadQueueService;
class LibraryService;
class Dialogs;
class Registry;

// What the awaiting list's review ends with, for the awaiting screen and the
// headless mode alike: the choice of formats, with the rule that the first
// format ever chosen becomes the default, and "Add to queue", which moves the
// waiting albums into the download list.
class QueueAdmission : public QObject {
  Q_OBJECT
 public:
  QueueAdmission(DownloadListsService* lists, DownloadQueueService* queue, LibraryService* library,
                 DatabaseService* database, AnalitycsService* analytics, Dialogs& dialogs, QObject* parent = nullptr);
  // Finds the download lists, queue, library, database and (when registered)
  // analytics services and the dialogs.
  explicit QueueAdmission(Registry& registry, QObject* parent = nullptr);

  // No format has ever been chosen: albums cannot be added yet.
  bool isFirstLaunch() const;

  // Gives the waiting album with this album's id the format, for itself and
  // its tracks. The first format ever chosen is stored as the default and
  // given to every waiting album.
  QCoro::Task<> updateAlbumFormat(AlbumModelPtr album, QString format);

  // Moves every waiting album into the download list with `folder` as its
  // base folder, saves the history, calls `added` with the number of albums
  // moved, and, when downloads are running, starts the new albums with them.
  // Albums already downloaded into that folder in their format leave the
  // awaiting list without being queued (unless the user asked for them
  // again); of an album partly there only the missing tracks are downloaded.
  // A folder that cannot be written shows the folder dialog and moves
  // nothing: the result is then empty.
  QCoro::Task<std::optional<int>> addToQueue(QString folder, std::function<void(int)> added = {});

 private:
  QPointer<DownloadListsService> m_lists;
  QPointer<DownloadQueueService> m_queue;
  QPointer<LibraryService> m_library;
  QPointer<DatabaseService> m_database;
  QPointer<AnalitycsService> m_analytics;
  Dialogs& m_dialogs;
};

}  // namespace zd
