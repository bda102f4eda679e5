/*
 * Turns the tokens of a purchase into album models with their tracks attached. For each token,
 * buildAlbums first makes a model for every album and then joins each audio to its track by track
 * id, and the track to its album by album id. The other functions supply the extension, the disc
 * count and the purchase entry for these models. An IntakeError abandons the whole result,
 * including albums built from earlier tokens.
 */
#include "services/download/purchase_intake.h"

#include <algorithm>

namespace zd::intake {

// The comparison is exact, including case. A missing or different type gives ".flac". ALAC gets
// ".m4a" because it is carried in an MP4 container.
QString extensionForMimeType(const std::optional<QString>& mimeType) {
  if (mimeType) {
    if (*mimeType == QLatin1String("audio/flac")) return QStringLiteral(".flac");
    if (*mimeType == QLatin1String("audio/mp3")) return QStringLiteral(".mp3");
    if (*mimeType == QLatin1String("audio/wav")) return QStringLiteral(".wav");
    if (*mimeType == QLatin1String("audio/alac")) return QStringLiteral(".m4a");
  }
  return QStringLiteral(".flac");
}

qint64 discCount(const QList<Track>& tracks, const QString& albumId) {
  // The highest disc number found, not the number of distinct discs: tracks on discs 1, 1 and 3
  // give 3. A track without a disc number counts as disc 1, and an album without matching tracks
  // has one disc.
  qint64 count = 1;
  for (const Track& track : tracks) {
    if (track.album.id != albumId) continue;
    count = std::max(count, track.trackDisc.value_or(1));
  }
  return count;
}

std::optional<Purchase> purchaseFor(const QList<Purchase>& purchases, const QString& albumId) {
  for (const Purchase& purchase : purchases) {
    if (purchase.id == albumId) return purchase;
  }
  // No entry carries this id, so the first one stands in; the result is empty only when there are
  // no purchases at all.
  if (!purchases.isEmpty()) return purchases.first();
  return std::nullopt;
}

AlbumList buildAlbums(const QList<Token>& tokens, const QString& audioFormat, const QString& storageLocation) {
  AlbumList albums;
  for (const Token& token : tokens) {
    if (token.metadata.tracks.isEmpty()) throw IntakeError("No track detected in token");
    if (token.metadata.albums.isEmpty()) throw IntakeError("No audio detected in token");

    for (const Album& album : token.metadata.albums) {
      const QString albumId = album.id.value_or(QString());
      albums.append(AlbumModel::create(album, discCount(token.metadata.tracks, albumId), audioFormat, storageLocation,
                                       album.goodies, purchaseFor(token.purchase, albumId)));
    }

    for (const Audio& audio : token.audios) {
      const auto track = std::find_if(token.metadata.tracks.begin(), token.metadata.tracks.end(),
                                      [&](const Track& t) { return t.id && t.id == audio.trackId; });
      // An audio whose track is not in the metadata is skipped, whereas a known track without an
      // album is an error below.
      if (track == token.metadata.tracks.end()) continue;
      // Searches the albums of earlier tokens as well; the first model with a matching id receives
      // the track.
      const auto model = std::find_if(albums.begin(), albums.end(),
                                      [&](const AlbumModelPtr& a) { return track->album.id == a->zembraId; });
      if (model == albums.end()) {
        // The track's id can be dereferenced, because the search above accepts only tracks that
        // have one.
        throw IntakeError(("No album " + track->album.id.value_or(QStringLiteral("null")) + " for the track " +
                           QString::number(*track->id) + " in the purchase information")
                              .toStdString());
      }
      const AlbumModelPtr& owner = *model;
      owner->tracks.append(TrackModel::create(*track, AlbumModel::artistNames(owner->albumData, QStringLiteral(",")),
                                              audio.url, audio.trackToken, extensionForMimeType(audio.mimeType),
                                              audioFormat, owner->genre, owner->releaseDate,
                                              purchaseFor(token.purchase, owner->zembraId)));
    }
  }
  // Albums that received no audio are dropped, so the result may be empty without an error.
  albums.removeIf([](const AlbumModelPtr& a) { return a->tracks.isEmpty(); });
  return albums;
}

}  // namespace zd::intake
