#pragma once

#include "core/naming/output_folders.h"

namespace zd {

class AlbumModel;
class TrackModel;

// The naming values of the models.
NamingAlbum namingAlbum(const AlbumModel& album);
NamingTrack namingTrack(const TrackModel& track);

// The naming operations on the models themselves.
QString replaceTags(const QString& templ, const AlbumModel& album, const TrackModel* track);
QString getTrackFilename(const QString& fileTemplate, const AlbumModel& album, const TrackModel& track);
QCoro::Task<QString> getDestinationFolderPath(std::optional<QString> directoryStructure, const AlbumModel& album,
                                              const TrackModel* track = nullptr);
QCoro::Task<QString> getDownloadFolderPath(std::optional<QString> directoryStructure, const AlbumModel& album);

}  // namespace zd
