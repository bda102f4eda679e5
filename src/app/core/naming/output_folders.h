#pragma once

#include "core/naming/naming.h"

#include <QCoroTask>

#include <stdexcept>

namespace zd {

// An album's folders could not be worked out or created.
class FolderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Folder name used when a template gives an album no folder of its own.
inline const QString kUnknownAlbumFolder = QStringLiteral("Unknown album");

// The folder template evaluated for the album (and the track), relative to the
// base folder. Names from the store cannot lead out of it nor hide a folder:
// leading "/" are dropped, each folder name loses its leading dots ("." and
// ".." become "_" and "__"), over-long names are shortened;
// and when the album alone evaluates to no folder name, its folders go under
// "Unknown album/" so that they never coincide with the base folder.
QString relativeOutputFolder(const QString& directoryStructure, const NamingAlbum& album, const NamingTrack* track);

// The album output folder (no track) or the track output folder under the
// base folder, created with all missing parents. Failures are logged on the
// "DownloadService" logger and thrown as FolderError (NamingError for a
// missing name).
QCoro::Task<QString> getDestinationFolderPath(std::optional<QString> directoryStructure,
                                              std::optional<QString> baseFolder, NamingAlbum album,
                                              std::optional<NamingTrack> track = std::nullopt);

// The album's temporary download folder: its output folder joined with
// "original", created with all missing parents.
QCoro::Task<QString> getDownloadFolderPath(std::optional<QString> directoryStructure, std::optional<QString> baseFolder,
                                           NamingAlbum album);

}  // namespace zd
