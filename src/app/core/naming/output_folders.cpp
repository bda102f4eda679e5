/*
 * Evaluates a folder template for an album or track, cleans the result and creates the folder
 * under the base folder. Path building is plain string work and touches no disk; the coroutines
 * then hand the creation to runFileWork and await it. The download folder is made on top of the
 * album folder, so a failure there ends both.
 */
#include "core/naming/output_folders.h"

#include "core/file_work.h"
#include "core/logger.h"

#include <QDir>
#include <QStringList>

#include <algorithm>

namespace zd {

namespace {

Logger& log() { return getLogger(QStringLiteral("DownloadService")); }

// The destination may be a slow stick or a share: made off the GUI thread.
QCoro::Task<bool> makeFolder(const QString& path) {
  // Captures the path by value, since the caller's reference need not last until the work runs.
  // mkpath also answers true for a folder that already exists.
  const auto make = [path]() { return QDir().mkpath(path); };
  return runFileWork(make);
}

// "//A/../B" loses both leading slashes, splits into "A", ".." and "B", and comes back as
// "A/__/B".
QString safeRelative(QString evaluated) {
  while (evaluated.startsWith(QLatin1Char('/'))) evaluated.remove(0, 1);
  QStringList parts = evaluated.split(QLatin1Char('/'));
  for (QString& part : parts) part = shortenFolderName(withoutLeadingDots(part));
  return parts.join(QLatin1Char('/'));
}

bool hasFolderName(const QString& relative) {
  const QStringList parts = relative.split(QLatin1Char('/'));
  return std::any_of(parts.begin(), parts.end(), [](const QString& p) { return !p.isEmpty(); });
}

}  // namespace

QString relativeOutputFolder(const QString& directoryStructure, const NamingAlbum& album, const NamingTrack* track) {
  const QString relative = safeRelative(replaceTags(directoryStructure, album, track));
  // The album is evaluated alone even for a track, so both land under the same parent: if the
  // album gives "" and the track "CD 1", the result is "Unknown album/CD 1".
  const QString albumRelative = track ? safeRelative(replaceTags(directoryStructure, album, nullptr)) : relative;
  if (hasFolderName(albumRelative)) return relative;
  return kUnknownAlbumFolder + QLatin1Char('/') + relative;
}

QCoro::Task<QString> getDestinationFolderPath(std::optional<QString> directoryStructure,
                                              std::optional<QString> baseFolder, NamingAlbum album,
                                              std::optional<NamingTrack> track) {
  try {
    if (!directoryStructure) throw FolderError("the settings are not loaded");
    if (!baseFolder || baseFolder->isEmpty()) throw FolderError("the album has no base folder");
    const QString path =
        joinPath(*baseFolder, relativeOutputFolder(*directoryStructure, album, track ? &*track : nullptr));
    auto making = makeFolder(path);
    const bool made = co_await making;
    if (!made) throw FolderError(("cannot create the folder " + path).toStdString());
    co_return path;
  } catch (const std::exception& e) {
    log().severe(QStringLiteral("Could not prepare the output folder"), LogError::from(e));
    throw;
  }
}

QCoro::Task<QString> getDownloadFolderPath(std::optional<QString> directoryStructure, std::optional<QString> baseFolder,
                                           NamingAlbum album) {
  // Logs its own failure before throwing, so only the step below needs logging here.
  const QString outputFolder = co_await getDestinationFolderPath(directoryStructure, baseFolder, album);
  const QString path = joinPath(outputFolder, QStringLiteral("original"));
  auto making = makeFolder(path);
  const bool made = co_await making;
  if (!made) {
    FolderError error(("cannot create the folder " + path).toStdString());
    log().severe(QStringLiteral("Could not prepare the download folder"), LogError::from(error));
    throw error;
  }
  co_return path;
}

}  // namespace zd
