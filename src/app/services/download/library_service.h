#pragma once

#include "core/registry.h"
#include "model/product_model.h"
#include "platform/folder_paths.h"

#include <QString>

namespace zd {

namespace fileChecks {
struct FileDigest;
}

// What is already on the disk: the record of downloaded files (kept when the
// download list is emptied), the look at a purchase's destination folder, the
// user's "Download again", and the checks of folders and free space.
class LibraryService : public Service {
  Q_OBJECT
 public:
  using Service::Service;

  // For each waiting album, in its format under baseFolder: the tracks whose
  // files are there (recorded with their size and checksum, or found at the
  // expected path, not recorded, and playing to their end, then recorded)
  // become finished, the others idle; the album is finished when all its
  // tracks are (already downloaded: not queued), idle otherwise. Albums the
  // user asked for again are left as they are.
  virtual QCoro::Task<> findDownloadedTracks(AlbumList albums, QString baseFolder) = 0;
  // The user asks for a waiting album again: all its tracks are downloaded,
  // whatever is on the disk.
  virtual void downloadAgain(QString albumId) = 0;
  // A finished track's file checked to its end: recorded with its checksum
  // (its path relative to the album's base folder).
  virtual void recordFile(const AlbumModel& album, const TrackModel& track, const QString& path,
                          const fileChecks::FileDigest& digest) = 0;

  // Less than 400 MiB free on the volume that holds the folder (on all
  // mounted volumes together when none of them is known to hold it).
  static QCoro::Task<bool> isDriveFull(QString folder);
  // Creates the folder (not its parents) when it is missing, then checks that
  // a file can be created in it.
  static QCoro::Task<bool> isDirectoryWritable(QString path);
  // The mounted volume that holds the path: the one with the longest root
  // that contains it; null when none does.
  static const platform::Volume* volumeHolding(const QList<platform::Volume>& volumes, const QString& path);
  // "1.50 KB", "2 KB", "-" for a text that is not a byte count.
  static QString filesize(const QString& bytes);
};

}  // namespace zd
