#include "services/download/library_service.h"

#include "core/file_work.h"
#include "core/units_text.h"
#include "platform/plugin_registry.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cmath>

namespace zd {

QCoro::Task<bool> LibraryService::isDriveFull(QString folder) {
  const auto* folders = platform::plugin<platform::FolderPaths>();
  if (!folders) co_return false;
  // Reading the volumes asks every mount, a hung share included.
  const auto reading = [folders, folder]() {
    const QList<platform::Volume> volumes = folders->mountedVolumes();
    if (const platform::Volume* holder = folder.isEmpty() ? nullptr : volumeHolding(volumes, folder))
      return double(holder->bytesAvailable) / 1048576.0;
    double sum = 0;
    for (const platform::Volume& volume : volumes) sum += double(volume.bytesAvailable) / 1048576.0;
    return sum;
  };
  const double freeMiB = co_await runFileWork(reading);
  if (std::isnan(freeMiB)) co_return false;
  co_return freeMiB < 400;
}

QCoro::Task<bool> LibraryService::isDirectoryWritable(QString path) {
  if (path.isEmpty()) co_return false;
  const auto probing = [path]() {
    if (!QFileInfo(path).isDir() && !QDir().mkdir(path)) return false;
    // Permission bits do not tell the whole truth (read-only mounts, ACLs,
    // another owner): only creating a file does.
    QTemporaryFile probe(QDir(path).filePath(QStringLiteral(".zembra-write-check-XXXXXX")));
    return probe.open();
  };
  co_return co_await runFileWork(probing);
}

const platform::Volume* LibraryService::volumeHolding(const QList<platform::Volume>& volumes, const QString& path) {
  // Resolve links in the part of the path that exists; the rest (folders not
  // made yet) is taken as written.
  QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  QString rest;
  while (!existing.isEmpty() && !QFileInfo::exists(existing)) {
    const auto slash = existing.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) break;
    rest.prepend(existing.mid(slash));
    existing = slash == 0 ? QStringLiteral("/") : existing.left(slash);
  }
  const QString canonical = QFileInfo(existing).canonicalFilePath();
  const QString full = QDir::cleanPath((canonical.isEmpty() ? existing : canonical) + rest);
  const platform::Volume* best = nullptr;
  for (const platform::Volume& volume : volumes) {
    const QString root = QDir::cleanPath(volume.rootPath);
    const bool holds = root == QStringLiteral("/") || full == root || full.startsWith(root + QLatin1Char('/'));
    if (holds && (!best || root.size() > QDir::cleanPath(best->rootPath).size())) best = &volume;
  }
  return best;
}

QString LibraryService::filesize(const QString& bytes) { return fileSizeText(bytes); }

}  // namespace zd
