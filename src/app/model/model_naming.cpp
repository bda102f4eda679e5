/*
 * Adapts the album and track models to the naming functions, which work on the plain values
 * NamingAlbum and NamingTrack. Each overload here converts its models and forwards to the overload
 * of the same name that takes those values, so no naming rule lives in this code.
 */
#include "model/model_naming.h"

#include "model/album_model.h"
#include "model/track_model.h"

namespace zd {

NamingAlbum namingAlbum(const AlbumModel& album) { return NamingAlbum{album.artist, album.title}; }

NamingTrack namingTrack(const TrackModel& track) {
  NamingTrack t;
  // An absent disc leaves the field as NamingTrack initialises it.
  if (track.trackDisc) t.trackDisc = int(*track.trackDisc);
  t.trackNumber = int(track.trackNumber);
  t.trackOriginalTitle = track.trackOriginalTitle;
  t.trackVersion = track.trackVersion;
  t.trackWork = track.trackWork;
  return t;
}

QString replaceTags(const QString& templ, const AlbumModel& album, const TrackModel* track) {
  if (!track) return replaceTags(templ, namingAlbum(album), nullptr);
  // A named local, because the overload takes a pointer and null there means that no track is
  // given.
  const NamingTrack t = namingTrack(*track);
  return replaceTags(templ, namingAlbum(album), &t);
}

// The extension goes as its own argument, since namingTrack does not carry it.
QString getTrackFilename(const QString& fileTemplate, const AlbumModel& album, const TrackModel& track) {
  return getTrackFilename(fileTemplate, namingAlbum(album), namingTrack(track), track.extension);
}

QCoro::Task<QString> getDestinationFolderPath(std::optional<QString> directoryStructure, const AlbumModel& album,
                                              const TrackModel* track) {
  // Stays empty for a null track, which is how the overload learns that only album values are
  // available.
  std::optional<NamingTrack> t;
  if (track) t = namingTrack(*track);
  return getDestinationFolderPath(std::move(directoryStructure), album.baseFolder, namingAlbum(album), t);
}

QCoro::Task<QString> getDownloadFolderPath(std::optional<QString> directoryStructure, const AlbumModel& album) {
  return getDownloadFolderPath(std::move(directoryStructure), album.baseFolder, namingAlbum(album));
}

}  // namespace zd
