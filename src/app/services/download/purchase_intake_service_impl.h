#pragma once

#include "services/download/purchase_intake_service.h"
#include "services/download/store_api_client.h"

#include <QPointer>

namespace zd {

class DatabaseService;
class Dialogs;
class DownloadListsService;
class Logger;

class PurchaseIntakeServiceImpl : public PurchaseIntakeService {
  Q_OBJECT
 public:
  // storeApiBase: empty for the build setting. globals: the user agent of
  // the store's requests; dialogs: where a failed purchase is reported.
  PurchaseIntakeServiceImpl(DownloadListsService& lists, DatabaseService* database, const QString& storeApiBase,
                            const Globals& globals, Dialogs& dialogs, QObject* parent = nullptr);

  bool isLoading() const override { return m_isLoading; }
  QCoro::Task<std::optional<QString>> getTrackToken(QStringList tokens) override;
  QCoro::Task<std::optional<AlbumList>> getPurchasedFiles(QStringList tokens) override;
  QCoro::Task<> updateOrderProducts(QString token) override;

  StoreApiClient& storeApi() { return m_store; }

 private:
  void setLoading(bool loading);

  Logger& m_log;
  QPointer<DownloadListsService> m_lists;
  QPointer<DatabaseService> m_database;
  StoreApiClient m_store;
  Dialogs& m_dialogs;
  bool m_isLoading = false;
};

}  // namespace zd
