#include "core/file_copy.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>

namespace zd {

namespace {

constexpr qint64 kChunk = 1024 * 1024;

QString describe(const QString& what, const QString& path, const QString& why) {
  return what + QLatin1Char(' ') + path + QStringLiteral(": ") + why;
}

}  // namespace

QString copyIntoPlaceBlocking(const QString& source, const QString& target) {
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) return describe(QStringLiteral("Cannot read"), source, in.errorString());

  const QFileInfo info(target);
  // Hidden while it is incomplete; a random part keeps two copies apart.
  const QString temporary =
      info.absolutePath() + QStringLiteral("/.") + info.fileName() +
      QStringLiteral(".%1.copying").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
  QFile out(temporary);
  if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
    return describe(QStringLiteral("Cannot create"), temporary, out.errorString());

  QString error;
  QByteArray buffer(kChunk, Qt::Uninitialized);
  while (error.isEmpty()) {
    const qint64 n = in.read(buffer.data(), kChunk);
    if (n < 0) {
      error = describe(QStringLiteral("Cannot read"), source, in.errorString());
    } else if (n == 0) {
      break;
    } else {
      for (qint64 done = 0; done < n && error.isEmpty();) {
        const qint64 w = out.write(buffer.constData() + done, n - done);
        if (w <= 0) error = describe(QStringLiteral("Cannot write"), temporary, out.errorString());
        done += w;
      }
    }
  }
  // A share may report a failed write only when the file is closed.
  if (error.isEmpty() && !out.flush()) error = describe(QStringLiteral("Cannot write"), temporary, out.errorString());
  out.close();
  if (error.isEmpty() && out.error() != QFileDevice::NoError)
    error = describe(QStringLiteral("Cannot write"), temporary, out.errorString());

  // rename(2) itself: QFile::rename refuses an existing target and, where
  // renameat2(RENAME_NOREPLACE) is refused, falls back to link().
  if (error.isEmpty() &&
      std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0)
    error = describe(QStringLiteral("Cannot move into place"), target, qt_error_string(errno));
  if (!error.isEmpty()) QFile::remove(temporary);
  return error;
}

}  // namespace zd
