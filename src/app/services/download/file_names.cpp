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

namespace {

// The limits of shortenFileName: UTF-16 units, and bytes of UTF-8 with room
// for ".partial".
constexpr qsizetype kMaxUnits = 256;
constexpr qsizetype kMaxBytes = kMaxNameBytes - 8;
const QString kEllipsis = QStringLiteral("(...)");

qsizetype utf8Size(const QString& text) { return text.toUtf8().size(); }

// The longest start of text within both limits, never splitting a surrogate pair.
QString headWithin(const QString& text, qsizetype maxUnits, qsizetype maxBytes) {
  qsizetype units = 0;
  qsizetype bytes = 0;
  while (units < text.size()) {
    const bool pair =
        text.at(units).isHighSurrogate() && units + 1 < text.size() && text.at(units + 1).isLowSurrogate();
    const qsizetype step = pair ? 2 : 1;
    const qsizetype size = utf8Size(text.mid(units, step));
    if (units + step > maxUnits || bytes + size > maxBytes) break;
    units += step;
    bytes += size;
  }
  return text.left(units);
}

}  // namespace

QString distinctFileName(const QString& name, const QSet<QString>& takenKeys) {
  if (!takenKeys.contains(collisionKey(name))) return name;
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  const QString stem = dot > 0 ? name.left(dot) : name;
  const QString extension = dot > 0 ? name.mid(dot) : QString();
  for (int n = 2;; ++n) {
    const QString number = QStringLiteral(" (%1)").arg(n);
    QString candidate = stem + number + extension;
    if (candidate.size() > kMaxUnits || utf8Size(candidate) > kMaxBytes) {
      // Too long: the stem gives way, never the number (shortening the whole
      // name would cut the number off and give the taken name again, forever).
      // An extension too long to keep beside it is shortened with the stem.
      QString head = stem;
      QString tail = number + extension;
      if (utf8Size(tail) > kMaxBytes / 2) {
        head = stem + extension;
        tail = number;
      }
      candidate = headWithin(head, kMaxUnits - kEllipsis.size() - tail.size(),
                             kMaxBytes - utf8Size(kEllipsis) - utf8Size(tail)) +
                  kEllipsis + tail;
    }
    if (!takenKeys.contains(collisionKey(candidate))) return candidate;
  }
}

}  // namespace zd::fileNames
