/*
 * Works out how far an album's transfer has come and how fast it runs. Progress signals from the
 * followed tasks update the track's byte counts and a running sum per album. A timer turns those
 * sums into speeds over a sliding window and refreshes the list. The timer runs only while some
 * album has an entry.
 */
#include "services/download/transfer_progress.h"

#include "core/download_manager/content_length.h"
#include "core/download_manager/download_task.h"
#include "services/download/album_list_model.h"

#include <algorithm>

namespace zd {

AlbumTransfer albumTransfer(const AlbumModel& album) {
  AlbumTransfer t;
  int sized = 0;
  int unsized = 0;
  // Held at the largest value rather than wrapping round: sizes come from servers.
  for (const TrackModelPtr& track : album.tracks) {
    t.received = saturatingAdd(t.received, std::max<qint64>(track->bytesReceived, 0));
    if (track->bytesTotal && *track->bytesTotal >= 0) {
      t.total = saturatingAdd(t.total, *track->bytesTotal);
      ++sized;
    } else if (track->currentState != ProductState::finished && track->currentState != ProductState::canceled) {
      // Still to come in this run (tracks finished in an earlier run do not count).
      ++unsized;
    }
  }
  // With sizes of 30 and 50 known and two tracks unknown, the average of 40 adds 80, for a total
  // of 160. At least one known size is needed, or the division would be by zero.
  if (unsized > 0 && sized > 0) {
    qint64 estimate = 0;
    if (__builtin_mul_overflow(t.total / sized, qint64(unsized), &estimate)) estimate = t.total;
    t.total = saturatingAdd(t.total, estimate);
    t.totalIsEstimate = true;
  }
  return t;
}

int finishedTrackCount(const AlbumModel& album) {
  return int(std::count_if(album.tracks.begin(), album.tracks.end(),
                           [](const TrackModelPtr& t) { return t->currentState == ProductState::finished; }));
}

TransferProgress::TransferProgress(AlbumListModel* model, QObject* parent) : QObject(parent), m_model(model) {
  m_timer.setInterval(kInterval);
  connect(&m_timer, &QTimer::timeout, this, &TransferProgress::publish);
  m_clock.start();
}

void TransferProgress::follow(const std::shared_ptr<DownloadTask>& task, AlbumModelPtr album, TrackModelPtr track) {
  if (!album || !track) return;
  DownloadTask* source = task.get();
  // The captured shared pointers keep album and track alive for as long as the connection exists.
  connect(source, &DownloadTask::progressChanged, this,
          [this, source, album, track](double) { onProgress(*source, album, *track); });
}

void TransferProgress::onProgress(const DownloadTask& task, const AlbumModelPtr& album, TrackModel& track) {
  const qint64 received = task.bytesReceived();
  const qint64 delta = received - track.bytesReceived;
  track.bytesReceived = received;
  track.bytesTotal = task.bytesExpected();
  auto it = m_entries.find(album.get());
  if (it == m_entries.end()) {
    it = m_entries.insert(album.get(), Entry{album, 0, {}, false});
    // A starting sample of 0 bytes gives the first publish an interval to measure against.
    it->samples.append({m_clock.elapsed(), 0});
  }
  // A new attempt that starts again from the beginning is not a transfer backwards.
  if (delta > 0) it->transferred += delta;
  it->changed = true;
  if (!m_timer.isActive()) m_timer.start();
}

void TransferProgress::publish() {
  const qint64 now = m_clock.elapsed();
  const qint64 window = m_window.count();
  double speed = 0;
  for (auto it = m_entries.begin(); it != m_entries.end();) {
    Entry& e = *it;
    // The oldest sample goes once the next one is a whole window old. With a 3000 ms window and
    // samples every second from 0, at 4000 the one from 0 is dropped and 1000 becomes the base.
    e.samples.append({now, e.transferred});
    while (e.samples.size() > 2 && now - e.samples.at(1).atMs >= window) e.samples.removeFirst();
    const Sample& first = e.samples.first();
    const double albumSpeed =
        now > first.atMs ? double(e.transferred - first.bytes) * 1000.0 / double(now - first.atMs) : 0.0;
    const bool speedChanged = albumSpeed != e.album->downloadSpeed;
    e.album->downloadSpeed = albumSpeed;
    if ((e.changed || speedChanged) && m_model) m_model->refresh(e.album->id, AlbumListModel::progressRoles());
    e.changed = false;
    speed += albumSpeed;
    // Nothing arrived for a whole window: the album's speed is down to 0 and published.
    if (albumSpeed == 0 && now - first.atMs >= window) {
      it = m_entries.erase(it);
    } else {
      ++it;
    }
  }
  // The next onProgress starts the timer again.
  if (m_entries.isEmpty()) m_timer.stop();
  if (speed != m_speed) {
    m_speed = speed;
    Q_EMIT downloadSpeedChanged();
  }
}

}  // namespace zd
