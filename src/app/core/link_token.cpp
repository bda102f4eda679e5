#include "core/link_token.h"

#include <QUrl>

namespace zd {

QString getTokenFromUrl(const QString& url) {
  const QString token = url.size() > 8 ? url.mid(4) : QStringLiteral("tokenrep");
  // encodeURIComponent: everything but letters, digits and - _ . ! ~ * ' ( ).
  return QString::fromLatin1(QUrl::toPercentEncoding(token, QByteArrayLiteral("!*'()")));
}

std::optional<QString> purchaseLinkIn(const QString& text) {
  // Trimming first keeps a huge clipboard from being copied.
  if (text.size() > kMaxPurchaseLinkLength * 4) return std::nullopt;
  const QString link = text.trimmed();
  const QLatin1StringView scheme("zmb:");
  if (link.size() <= scheme.size() || link.size() > kMaxPurchaseLinkLength) return std::nullopt;
  if (!link.startsWith(scheme, Qt::CaseInsensitive)) return std::nullopt;
  for (const QChar c : link)
    if (c.isSpace() || c.category() == QChar::Other_Control) return std::nullopt;
  return link;
}

}  // namespace zd
