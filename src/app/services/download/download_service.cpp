#include "services/download/download_service.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace zd {

bool DownloadService::isDirectoryWritable(const QString& path) {
  // Creates the folder itself (not its parents); an existing folder is fine.
  if (QFileInfo(path).isDir()) return true;
  return QDir().mkdir(path);
}

QString DownloadService::filesize(const QString& bytes) {
  bool ok = false;
  const qint64 n = bytes.toLongLong(&ok);
  if (!ok) return QStringLiteral("-");
  if (n < 1024) return QStringLiteral("%1 B").arg(n);
  static const char* units[] = {"KB", "MB", "GB", "TB", "PB"};
  int rank = 1;
  while (rank < 5 && double(n) >= std::pow(1024.0, rank + 1)) ++rank;
  const double value = double(n) / std::pow(1024.0, rank);
  const bool whole = n % 1024 == 0 && (rank < 5 || double(n) < std::pow(1024.0, 6));
  return QStringLiteral("%1 %2").arg(value, 0, 'f', whole ? 0 : 2).arg(QLatin1String(units[rank - 1]));
}

}  // namespace zd
