// The path properties of the album and track models.

#include "core/naming/naming.h"
#include "model/album_model.h"
#include "model/track_model.h"

namespace zd {

namespace {

// Absent when either part is absent, so callers need not check whether a folder has been set.
std::optional<QString> joined(const std::optional<QString>& folder, const std::optional<QString>& name) {
  if (!folder || !name) return std::nullopt;
  return joinPath(*folder, *name);
}

// Held as optionals so that they bind directly to joined's parameters.
const std::optional<QString> kFolderJpg = QStringLiteral("folder.jpg");
const std::optional<QString> kCoverJpg = QStringLiteral("cover.jpg");
const std::optional<QString> kGoodies = QStringLiteral("goodies");

}  // namespace

std::optional<QString> TrackModel::downloadFullPath() const { return joined(downloadFolder, downloadFilename); }

// Takes downloadFilename too: the two full paths of a track differ only in their folder.
std::optional<QString> TrackModel::outputFullPath() const { return joined(outputFolder, downloadFilename); }

// The cover's value only decides whether there is a path; it never becomes part of it.
std::optional<QString> AlbumModel::coverTmpPath() const {
  return cover ? joined(downloadFolder, kFolderJpg) : std::nullopt;
}

std::optional<QString> AlbumModel::originalCoverTmpPath() const {
  return originalCover ? joined(downloadFolder, kCoverJpg) : std::nullopt;
}

std::optional<QString> AlbumModel::originalCoverPath() const {
  return originalCover ? joined(outputFolder, kCoverJpg) : std::nullopt;
}

// Depends on the output folder alone, so an album without goodies has this path too.
std::optional<QString> AlbumModel::goodiesFolder() const { return joined(outputFolder, kGoodies); }

}  // namespace zd
