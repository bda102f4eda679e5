#pragma once

#include "model/album_model.h"
#include "services/startup/startup_service.h"

#include <QPointer>

namespace zd {

class DatabaseService;
class DownloadListsService;
class DownloadQueueService;
struct Globals;
class KeyValueStore;
class Logger;
class PurchaseIntakeService;

class StartupServiceImpl : public StartupService {
  Q_OBJECT
 public:
  // Takes the application-wide values, the database, download lists, queue
  // and purchase intake services and the key-value store opened at start
  // from the registry.
  explicit StartupServiceImpl(Registry& registry);
  StartupServiceImpl(Globals& globals, DatabaseService* database, DownloadListsService* lists,
                     DownloadQueueService* queue, PurchaseIntakeService* intake, KeyValueStore* store,
                     QObject* parent = nullptr);

  QCoro::Task<bool> startupCheck() override;
  QCoro::Task<> deletePartialFiles(QString folder) override;

 private:
  QCoro::Task<bool> restore();
  QCoro::Task<AlbumList> readHistory();
  QCoro::Task<> loadSettings();
  void keepAside(const QString& key);

  Globals& m_globals;
  QPointer<DatabaseService> m_database;
  QPointer<DownloadListsService> m_lists;
  QPointer<DownloadQueueService> m_queue;
  QPointer<PurchaseIntakeService> m_intake;
  QPointer<KeyValueStore> m_store;
  Logger& m_log;
};

}  // namespace zd
