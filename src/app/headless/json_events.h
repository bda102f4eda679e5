#pragma once

#include "core/json.h"
#include "model/album_model.h"

#include <QElapsedTimer>
#include <QHash>
#include <QString>

#include <chrono>
#include <cstdio>

namespace zd {

// The headless run told as one JSON object per line, for scripts and
// schedulers. Every object has an "event" key:
//   albumAdded  album, title, artist, format, tracks
//   trackState  album, track, number, title, state
//   progress    album, received, total, totalIsEstimate, speed, tracksDone, tracks
//   wait        album, seconds: the store asked its downloads to wait
//   albumDone   album, title, artist, folder
//   error       album, reason; track and title when a track failed
//   log         level, source, message: a warning or error of the run
//   message     text: what the terminal shows as a line of its own
//   end         status: the exit status
// Albums are named by their id in the download list; states by their names.
class JsonEvents {
 public:
  // Progress of an album is told at most this often.
  static constexpr std::chrono::milliseconds kProgressInterval{1000};

  explicit JsonEvents(FILE* out);

  // Tells what changed in these albums since the last call.
  void update(const AlbumList& albums);
  void log(const QString& level, const QString& source, const QString& message);
  void message(const QString& text);
  void end(int status);

 private:
  void write(const Json& object);
  void updateAlbum(const AlbumModel& album);

  struct Told {
    ProductState state = ProductState::idle;
    bool added = false;
    qint64 waitUntil = 0;
    qint64 received = -1;
    qint64 total = -1;
    QHash<qsizetype, ProductState> tracks;  // by index in the album
  };

  FILE* m_out;
  QHash<QString, Told> m_told;  // by album id
  QElapsedTimer m_sinceProgress;
};

}  // namespace zd
