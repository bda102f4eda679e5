#include "services/download/download_service.h"

#include "core/file_work.h"
#include "core/units_text.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cmath>

namespace zd {

QCoro::Task<bool> DownloadService::isDirectoryWritable(QString path) {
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

const platform::Volume* DownloadService::volumeHolding(const QList<platform::Volume>& volumes, const QString& path) {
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

QString DownloadService::filesize(const QString& bytes) { return fileSizeText(bytes); }

}  // namespace zd
