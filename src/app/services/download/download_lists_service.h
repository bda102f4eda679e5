#pragma once

#include "core/registry.h"
#include "model/product_model.h"
#include "services/download/album_list_model.h"
#include "services/download/state_rules.h"

#include <QPointer>

namespace zd {

class DatabaseService;

// The two lists of albums: the awaiting list (a purchase under review) and
// the download list (the queue and its history), each with the list model the
// screens show, and the counters taken of both. Change them through this
// service, or change an album in place and call the matching refresh so that
// observers see it. Lives on the GUI thread.
class DownloadListsService : public Service {
  Q_OBJECT
  Q_PROPERTY(int awaitingCount READ awaitingCount NOTIFY countsChanged)
  Q_PROPERTY(int toDownloadCount READ toDownloadCount NOTIFY countsChanged)
  Q_PROPERTY(int inProgressCount READ inProgressCount NOTIFY countsChanged)
  Q_PROPERTY(int finishedCount READ finishedCount NOTIFY countsChanged)
  Q_PROPERTY(QAbstractListModel* downloadListModel READ downloadListModel CONSTANT)
  Q_PROPERTY(QAbstractListModel* awaitingListModel READ awaitingListModel CONSTANT)

 public:
  // The database stores the download list as history; null: it is not stored.
  explicit DownloadListsService(DatabaseService* database, QObject* parent = nullptr);

  const AlbumList& downloadList() const { return m_downloadModel->albums(); }
  const AlbumList& awaitingList() const { return m_awaitingModel->albums(); }
  void setDownloadList(AlbumList albums);
  virtual void appendToDownloadList(const AlbumList& albums);
  void setAwaitingList(AlbumList albums);
  void appendToAwaitingList(const AlbumList& albums);
  // After changing albums in place: signals these roles (AlbumListModel's
  // role groups) of every row.
  void refreshDownloadList(const QList<int>& roles);
  void refreshAwaitingList(const QList<int>& roles);
  // After changing one album in place: signals these roles of its row in
  // whichever list holds it.
  void refreshAlbum(const QString& id, const QList<int>& roles);
  // Counts the two lists again; told by countsChanged when a count changed,
  // and by listCounted every time.
  virtual void refreshListCount();
  // Stores the download list as the history.
  virtual QCoro::Task<> saveHistory();

  // One row per album, keyed by id.
  AlbumListModel* downloadListModel() const { return m_downloadModel; }
  AlbumListModel* awaitingListModel() const { return m_awaitingModel; }

  int awaitingCount() const { return m_counts.awaiting; }
  int toDownloadCount() const { return m_counts.toDownload; }
  int inProgressCount() const { return m_counts.inProgress; }
  int finishedCount() const { return m_counts.finished; }

 Q_SIGNALS:
  void countsChanged();
  void downloadListChanged();
  void awaitingListChanged();
  // After every count, changed or not.
  void listCounted();

 private:
  QPointer<DatabaseService> m_database;
  AlbumListModel* m_downloadModel;
  AlbumListModel* m_awaitingModel;
  rules::ListCounts m_counts;
};

}  // namespace zd
