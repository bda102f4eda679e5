#pragma once

#include "model/album_model.h"
#include "services/download/album_list_model.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <memory>

namespace zd {

class DownloadTask;

// The bytes of an album's track downloads in this run. Tracks whose download
// has not started yet count with the average size of those that have, so
// that the total, and the time left, do not jump at every new track.
struct AlbumTransfer {
  qint64 received = 0;
  qint64 total = 0;
  bool totalIsEstimate = false;
};
AlbumTransfer albumTransfer(const AlbumModel& album);
// The album's tracks finished so far, in this run or an earlier one.
int finishedTrackCount(const AlbumModel& album);

// Carries the byte counts of running track downloads into the tracks and
// publishes them through the album list model: an album's progress roles
// change at most once per interval however fast its bytes arrive, and each
// album has a speed over the last few seconds, as has the whole of them.
class TransferProgress : public QObject {
  Q_OBJECT
 public:
  static constexpr std::chrono::milliseconds kInterval{100};
  static constexpr std::chrono::milliseconds kSpeedWindow{3000};

  explicit TransferProgress(AlbumListModel* model, QObject* parent = nullptr);

  // Follows the bytes of a started track download.
  void follow(const std::shared_ptr<DownloadTask>& task, AlbumModelPtr album, TrackModelPtr track);

  // Bytes per second of every followed download together.
  double downloadSpeed() const { return m_speed; }
  // The time over which speeds are measured.
  void setSpeedWindow(std::chrono::milliseconds window) { m_window = window; }

 Q_SIGNALS:
  void downloadSpeedChanged();

 private:
  struct Sample {
    qint64 atMs = 0;
    qint64 bytes = 0;
  };
  struct Entry {
    AlbumModelPtr album;
    qint64 transferred = 0;  // bytes that arrived in this run, every attempt counted once
    QList<Sample> samples;   // transferred over the speed window
    bool changed = false;
  };

  void onProgress(const DownloadTask& task, const AlbumModelPtr& album, TrackModel& track);
  void publish();

  QPointer<AlbumListModel> m_model;
  QHash<const AlbumModel*, Entry> m_entries;  // albums with bytes arriving or a speed above 0
  QTimer m_timer;
  QElapsedTimer m_clock;
  double m_speed = 0;
  std::chrono::milliseconds m_window = kSpeedWindow;
};

}  // namespace zd
