/*
 * Does the blocking disk work behind tagging: it installs the tagger program from the
 * application's asset, and puts the configuration file and cover beside an audio file. An install
 * compares the bytes first and rewrites the program only when they differ. For one tagging,
 * prepareTaggingBlocking comes before the tagger runs and removeIfPresentBlocking after it.
 * Nothing here takes a lock, so callers must keep two taggings of one folder apart.
 */
#include "services/tag_manager/tagger_files.h"

#include "core/file_copy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace zd {

namespace {

// The sizes are compared first, so a file of another length is settled without reading it. A file
// that cannot be opened counts as different and gets replaced.
bool sameContent(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (file.size() != bytes.size() || !file.open(QIODevice::ReadOnly)) return false;
  return file.readAll() == bytes;
}

// As "chmod +x" does: executable for whoever may read it.
bool makeExecutable(const QString& path) {
  const QFileDevice::Permissions now = QFile::permissions(path);
  // The read bits decide who gets the execute bits: 0644 becomes 0755, and 0640 becomes 0750.
  QFileDevice::Permissions wanted = now | QFileDevice::ExeOwner | QFileDevice::ExeUser;
  if (now & QFileDevice::ReadGroup) wanted |= QFileDevice::ExeGroup;
  if (now & QFileDevice::ReadOther) wanted |= QFileDevice::ExeOther;
  // With the bits already there nothing is changed, as changing them would fail on a file that
  // another account owns.
  return wanted == now || QFile::setPermissions(path, wanted);
}

}  // namespace

// Each return sets either path or error, not both; steps holds what was reached up to then, also
// on failure.
TaggerInstall installTaggerBlocking(const QString& assetFile, const QString& supportFolder) {
  TaggerInstall result;
  result.steps << QStringLiteral("Loading asset");
  QFile asset(assetFile);
  if (!asset.open(QIODevice::ReadOnly)) {
    result.error =
        QStringLiteral("Cannot read the asset ") + asset.fileName() + QStringLiteral(": ") + asset.errorString();
    return result;
  }
  const QByteArray bytes = asset.readAll();
  asset.close();
  result.steps << QStringLiteral("Creating buffer");

  // An empty name must stop here: QDir would take it for the current directory and the tagger
  // would land there.
  if (supportFolder.isEmpty()) {
    result.error = QStringLiteral("No application-support folder");
    return result;
  }
  if (!QFileInfo::exists(supportFolder)) {
    result.steps << QStringLiteral("Creating support dir");
    if (!QDir().mkpath(supportFolder)) {
      result.error = QStringLiteral("Cannot create ") + supportFolder;
      return result;
    }
  }

  const QString path = QDir(supportFolder).filePath(QStringLiteral("tagger"));
  if (QFileInfo::exists(path)) {
    if (sameContent(path, bytes)) {
      result.steps << QStringLiteral("Tagger exists");
      // Needed even when the content matches, since an earlier install may have ended between
      // writing the file and setting its bits.
      if (!makeExecutable(path)) {
        result.error = QStringLiteral("Cannot make ") + path + QStringLiteral(" executable");
        return result;
      }
      result.path = path;
      return result;
    }
    // An earlier version's tagger, or a damaged one.
    result.steps << QStringLiteral("Replacing the tagger in ") + path;
  } else {
    result.steps << QStringLiteral("Installing tagger in ") + path;
  }
  // Written whole or not at all, and a tagger that is running keeps its file.
  QSaveFile file(path);
  // A short write counts as a failure. Returning without a successful commit drops the temporary
  // file, and a former tagger stays in place.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    result.error = QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + file.errorString();
    return result;
  }
  result.steps << QStringLiteral("Tagger installed") << QStringLiteral("Making tagger executable");
  if (!makeExecutable(path)) {
    result.error = QStringLiteral("Cannot make ") + path + QStringLiteral(" executable");
    return result;
  }
  result.path = path;
  return result;
}

std::optional<QString> prepareTaggingBlocking(const QString& configPath, const std::optional<QString>& coverPath,
                                              const QString& folder, const QByteArray& configContent) {
  // The configuration is opened for appending below, so lines of an old file would otherwise stay
  // in front of the new ones.
  if (QFileInfo::exists(configPath) && !QFile::remove(configPath))
    return QStringLiteral("Cannot remove the old ") + configPath;

  // The cover first: when it is missing, no configuration file is left behind.
  if (coverPath) {
    const QString target = QDir(folder).filePath(QStringLiteral("folder.jpg"));
    if (!QFileInfo(*coverPath).isFile()) return QStringLiteral("Cover not found: ") + *coverPath;
    // Copying the cover onto itself would delete it. Not QFile::copy: it
    // needs hard links or rename flags, which network shares refuse.
    if (QFileInfo(*coverPath).canonicalFilePath() != QFileInfo(target).canonicalFilePath()) {
      // A target that does not exist yet has an empty canonical path, so it differs from the
      // cover's and the copy runs.
      const QString error = copyIntoPlaceBlocking(*coverPath, target);
      if (!error.isEmpty()) return QStringLiteral("Cannot copy the cover to ") + target + QStringLiteral(": ") + error;
    }
  }

  QFile config(configPath);
  // The flush brings a full disk to light here, before the tagger reads the file; write alone may
  // only fill the buffer.
  if (!config.open(QIODevice::WriteOnly | QIODevice::Append) || config.write(configContent) != configContent.size() ||
      !config.flush()) {
    // The text is taken before close, which resets the error string.
    const QString error = QStringLiteral("Cannot write ") + configPath + QStringLiteral(": ") + config.errorString();
    config.close();
    QFile::remove(configPath);
    return error;
  }
  config.close();
  return std::nullopt;
}

// The result says that a file was there, not that its removal succeeded.
bool removeIfPresentBlocking(const QString& path) {
  if (!QFileInfo::exists(path)) return false;
  QFile::remove(path);
  return true;
}

}  // namespace zd
