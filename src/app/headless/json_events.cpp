/*
 * Reports the progress of albums as JSON objects, one per line. Callers may pass the same albums
 * as often as they like: each is compared with what was last told about it, kept by album id, and
 * only differences are written. State changes go out on the call that finds them, while byte
 * counts wait for a minimum interval shared by all albums. Log records, messages and the end
 * status bypass that comparison and are written directly.
 */
#include "headless/json_events.h"

#include "services/download/album_list_model.h"
#include "services/download/transfer_progress.h"

#include <QDateTime>

#include <cmath>

namespace zd {

namespace {

Json text(const QString& value) { return toStdUtf8(value); }
// An unset value is written as null, so the key is still present in the event.
Json text(const std::optional<QString>& value) { return value ? Json(toStdUtf8(*value)) : Json(nullptr); }

// A new event object, named; about an album when one is given.
Json newEvent(const char* name) {
  Json event = Json::object();
  putJson(event, "event", name);
  return event;
}
Json albumEvent(const char* name, const AlbumModel& album) {
  Json event = newEvent(name);
  putJson(event, "album", text(album.id));
  return event;
}

Json stateName(ProductState state) { return toStdUtf8(productStateName(state)); }

// What a track was doing when it failed says which step failed.
QString failedStep(ProductState before) {
  switch (before) {
    case ProductState::converting:
      return QStringLiteral("The conversion failed");
    case ProductState::addingMetadata:
      return QStringLiteral("Writing the tags failed");
    default:
      // Also covers a track already failed when first seen, whose earlier state is taken as idle.
      return QStringLiteral("The download failed");
  }
}

}  // namespace

JsonEvents::JsonEvents(FILE* out) : m_out(out) {}

// Flushed after each line, so a program reading through a pipe gets the event at once instead of
// when the buffer fills.
void JsonEvents::write(const Json& object) {
  std::string line = dumpJson(object);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), m_out);
  std::fflush(m_out);
}

void JsonEvents::update(const AlbumList& albums) {
  // The timer is not valid before the first progress round, so the first call is always due.
  const bool progressDue = !m_sinceProgress.isValid() || m_sinceProgress.elapsed() >= kProgressInterval.count();
  // States come before bytes, so an album's albumAdded precedes its first progress event.
  for (const AlbumModelPtr& album : albums) updateAlbum(*album);
  if (!progressDue) return;
  m_sinceProgress.start();
  for (const AlbumModelPtr& album : albums) {
    Told& told = m_told[album->id];
    const AlbumTransfer transfer = albumTransfer(*album);
    // Only the byte counts decide: a change of speed alone writes nothing.
    if (transfer.received == told.received && transfer.total == told.total) continue;
    told.received = transfer.received;
    told.total = transfer.total;
    Json event = albumEvent("progress", *album);
    putJson(event, "received", transfer.received);
    putJson(event, "total", transfer.total);
    putJson(event, "totalIsEstimate", transfer.totalIsEstimate);
    putJson(event, "speed", qint64(std::llround(album->downloadSpeed)));
    putJson(event, "tracksDone", finishedTrackCount(*album));
    putJson(event, "tracks", qint64(album->tracks.size()));
    write(event);
  }
}

// The order matters to readers: the album is introduced first, then its tracks, then a wait, and
// its own end last, so albumDone follows the track states found in the same call.
void JsonEvents::updateAlbum(const AlbumModel& album) {
  Told& told = m_told[album.id];
  if (!told.added) {
    told.added = true;
    // The state at first sight becomes the baseline, so an album already finished then gets
    // albumAdded but no albumDone.
    told.state = album.currentState;
    Json event = albumEvent("albumAdded", album);
    putJson(event, "title", text(album.title));
    putJson(event, "artist", text(album.artist));
    putJson(event, "format", text(album.selectedFormat ? album.selectedFormat : album.format));
    putJson(event, "tracks", qint64(album.tracks.size()));
    write(event);
  }
  for (qsizetype i = 0; i < album.tracks.size(); ++i) {
    const TrackModel& track = *album.tracks.at(i);
    // Tracks are remembered by position in the album. One without an entry has not been told yet,
    // so its state is reported even when idle.
    const auto before = told.tracks.constFind(i);
    if (before != told.tracks.constEnd() && *before == track.currentState) continue;
    // Taken before the insert below overwrites the entry. A track going from converting to error
    // thus reports "The conversion failed".
    const ProductState previous = before != told.tracks.constEnd() ? *before : ProductState::idle;
    told.tracks.insert(i, track.currentState);
    Json event = albumEvent("trackState", album);
    putJson(event, "track", text(track.trackId));
    putJson(event, "number", track.trackNumber);
    putJson(event, "title", text(track.trackTitle));
    putJson(event, "state", stateName(track.currentState));
    write(event);
    if (track.currentState == ProductState::error) {
      Json error = albumEvent("error", album);
      putJson(error, "track", text(track.trackId));
      putJson(error, "title", text(track.trackTitle));
      putJson(error, "reason", text(failedStep(previous)));
      write(error);
    }
  }
  // Remembering the end time tells each wait once, however often update() runs. A cleared or
  // already past time is recorded without an event.
  if (album.storeWaitUntil != told.waitUntil) {
    told.waitUntil = album.storeWaitUntil;
    const qint64 left = album.storeWaitUntil - QDateTime::currentMSecsSinceEpoch();
    if (album.storeWaitUntil > 0 && left > 0) {
      Json event = albumEvent("wait", album);
      // Rounded up so the wait is not understated: 1500 ms left is told as 2 seconds.
      putJson(event, "seconds", qint64(std::ceil(double(left) / 1000.0)));
      write(event);
    }
  }
  if (album.currentState == told.state) return;
  told.state = album.currentState;
  if (album.currentState == ProductState::finished) {
    Json event = albumEvent("albumDone", album);
    putJson(event, "title", text(album.title));
    putJson(event, "artist", text(album.artist));
    putJson(event, "folder", text(album.outputFolder));
    write(event);
  } else if (album.currentState == ProductState::error) {
    // The tracks are searched because an album can fail with no track in error; the reason tells
    // the two cases apart.
    bool trackFailed = false;
    for (const TrackModelPtr& t : album.tracks) trackFailed = trackFailed || t->currentState == ProductState::error;
    Json event = albumEvent("error", album);
    putJson(event, "reason", trackFailed ? "A track could not be downloaded" : "The album could not be downloaded");
    write(event);
  }
}

// HeadlessRunner's log listener sends only warnings and above here.
void JsonEvents::log(const QString& level, const QString& source, const QString& message) {
  Json event = newEvent("log");
  putJson(event, "level", text(level));
  putJson(event, "source", text(source));
  putJson(event, "message", text(message));
  write(event);
}

void JsonEvents::message(const QString& line) {
  Json event = newEvent("message");
  putJson(event, "text", text(line));
  write(event);
}

// HeadlessRunner::_finish ignores repeated calls, so a run writes this event once.
void JsonEvents::end(int status) {
  Json event = newEvent("end");
  putJson(event, "status", status);
  write(event);
}

}  // namespace zd
