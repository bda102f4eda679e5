#include "core/link_token.h"

#include <QUrl>

namespace zd {

QString getTokenFromUrl(const QString& url) {
  const QString token = url.size() > 8 ? url.mid(4) : QStringLiteral("tokenrep");
  // encodeURIComponent: everything but letters, digits and - _ . ! ~ * ' ( ).
  return QString::fromLatin1(QUrl::toPercentEncoding(token, QByteArrayLiteral("!*'()")));
}

}  // namespace zd
