#pragma once

#include "model/local/download_record.h"
#include "services/download/file_checks.h"
#include "services/download/library_service.h"

#include <QHash>
#include <QPointer>

#include <optional>

namespace zd {

class DatabaseService;
class DownloadListsService;
class Logger;

class LibraryServiceImpl : public LibraryService {
  Q_OBJECT
 public:
  LibraryServiceImpl(DownloadListsService& lists, DatabaseService* database, QObject* parent = nullptr);

  QCoro::Task<> findDownloadedTracks(AlbumList albums, QString baseFolder) override;
  void downloadAgain(QString albumId) override;
  void recordFile(const AlbumModel& album, const TrackModel& track, const QString& path,
                  const fileChecks::FileDigest& digest) override;

  // What was downloaded, loaded on first use.
  const DownloadRecord& downloadRecord() { return record(); }

 private:
  QCoro::Task<> findDownloadedTracksOf(AlbumModelPtr album, QString baseFolder);
  DownloadRecord& record();
  void saveRecord();

  Logger& m_log;
  QPointer<DownloadListsService> m_lists;
  QPointer<DatabaseService> m_database;
  std::optional<DownloadRecord> m_record;
  // Checksums taken in this run, by path, so that checking again costs a look at the file.
  QHash<QString, fileChecks::FileDigest> m_digests;
  // The latest check of each waiting album: an earlier one that ends later is dropped.
  QHash<QString, quint64> m_presenceRuns;
};

}  // namespace zd
