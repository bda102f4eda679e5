/*
 * Tests an address in order for emptiness, syntax, scheme and host, and returns the first problem
 * found.
 */
#include "core/download_manager/download_address.h"

#include <QUrl>

namespace zd {

QString downloadAddressProblem(const QString& url) {
  if (url.trimmed().isEmpty()) return QStringLiteral("the address is empty");
  // Strict mode rejects malformed input that QUrl's default tolerant mode would try to repair.
  const QUrl parsed(url, QUrl::StrictMode);
  if (!parsed.isValid()) return QStringLiteral("the address is not a valid address");
  // QUrl allows only letters, digits, "+", "-" and "." in a scheme: safe to show.
  const QString scheme = parsed.scheme().toLower();
  if (scheme.isEmpty()) return QStringLiteral("the address is relative; only https and http addresses are downloaded");
  if (scheme != QLatin1String("https") && scheme != QLatin1String("http")) {
    return QStringLiteral("only https and http addresses are downloaded, not \"%1:\"").arg(scheme.left(32));
  }
  // "https:/a.flac" gets this far: it has a scheme and a path but no host.
  if (parsed.host().isEmpty()) return QStringLiteral("the address names no server");
  return {};
}

}  // namespace zd
