#include "services/download/file_names.h"

#include "core/naming/naming.h"

#include <QRegularExpression>

namespace zd::fileNames {

QString goodieFileName(const GoodieModel& goodie) {
  QString path = goodie.url.value_or(QString());
  const qsizetype query = path.indexOf(QRegularExpression(QStringLiteral("[?#]")));
  if (query >= 0) path.truncate(query);
  const QString segment = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
  QString name;
  if (goodie.description) {
    const qsizetype dot = segment.lastIndexOf(QLatin1Char('.'));
    name = *goodie.description + (dot >= 0 ? segment.mid(dot) : QString());
  } else {
    name = segment;
  }
  name = getValidFilename(name);
  if (name.isEmpty()) name = QStringLiteral("goodie-%1").arg(goodie.id.value_or(0));
  return shortenFileName(name);
}

QString collisionKey(const QString& name) { return name.toCaseFolded(); }

QString distinctFileName(const QString& name, const QSet<QString>& takenKeys) {
  if (!takenKeys.contains(collisionKey(name))) return name;
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  const QString stem = dot > 0 ? name.left(dot) : name;
  const QString extension = dot > 0 ? name.mid(dot) : QString();
  for (int n = 2;; ++n) {
    const QString candidate = shortenFileName(stem + QStringLiteral(" (%1)").arg(n) + extension);
    if (!takenKeys.contains(collisionKey(candidate))) return candidate;
  }
}

}  // namespace zd::fileNames
