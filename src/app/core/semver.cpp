/*
 * Parses, writes and compares version numbers. compare goes from the three numbers to the
 * pre-release identifiers, which compareIdentifiers ranks one pair at a time until two differ.
 */
#include "core/semver.h"

#include <QRegularExpression>

namespace zd {

namespace {

bool isNumeric(const QString& id) {
  if (id.isEmpty()) return false;
  for (QChar c : id)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

int compareIdentifiers(const QString& a, const QString& b) {
  const bool an = isNumeric(a);
  const bool bn = isNumeric(b);
  if (an && bn) {
    // Compare numerically without overflow: longer digit runs are larger.
    const QString ta = a.size() > 1 ? QString(a).remove(QRegularExpression(QStringLiteral("^0+(?=\\d)"))) : a;
    const QString tb = b.size() > 1 ? QString(b).remove(QRegularExpression(QStringLiteral("^0+(?=\\d)"))) : b;
    // With leading zeros gone, the longer number is larger, and at equal length text order is
    // number order: "9" is below "10", and "007" equals "7".
    if (ta.size() != tb.size()) return ta.size() < tb.size() ? -1 : 1;
    return ta.compare(tb);
  }
  // A numeric identifier ranks below one with letters or a hyphen.
  if (an) return -1;
  if (bn) return 1;
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

// Surrounding spaces are dropped, and missing numbers stay 0, so "1.2" gives 1.2.0. A number
// beyond 64 bits makes the whole text fail instead of being cut.
std::optional<SemVer> SemVer::parse(const QString& text) {
  static const QRegularExpression re(QStringLiteral(
      R"(^(\d+)(?:\.(\d+))?(?:\.(\d+))?(?:-([0-9A-Za-z-]+(?:\.[0-9A-Za-z-]+)*))?(?:\+([0-9A-Za-z-]+(?:\.[0-9A-Za-z-]+)*))?$)"));
  const auto m = re.match(text.trimmed());
  if (!m.hasMatch()) return std::nullopt;
  SemVer v;
  bool ok = true;
  v.major = m.captured(1).toULongLong(&ok);
  if (!ok) return std::nullopt;
  if (m.hasCaptured(2) && !m.captured(2).isEmpty()) {
    v.minor = m.captured(2).toULongLong(&ok);
    if (!ok) return std::nullopt;
  }
  if (m.hasCaptured(3) && !m.captured(3).isEmpty()) {
    v.patch = m.captured(3).toULongLong(&ok);
    if (!ok) return std::nullopt;
  }
  if (!m.captured(4).isEmpty()) v.preRelease = m.captured(4).split(QLatin1Char('.'));
  v.build = m.captured(5);
  return v;
}

QString SemVer::toString() const {
  QString s = QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(patch);
  if (!preRelease.isEmpty()) s += QLatin1Char('-') + preRelease.join(QLatin1Char('.'));
  if (!build.isEmpty()) s += QLatin1Char('+') + build;
  return s;
}

int compare(const SemVer& a, const SemVer& b) {
  if (a.major != b.major) return a.major < b.major ? -1 : 1;
  if (a.minor != b.minor) return a.minor < b.minor ? -1 : 1;
  if (a.patch != b.patch) return a.patch < b.patch ? -1 : 1;
  if (a.preRelease.isEmpty() || b.preRelease.isEmpty()) {
    if (a.preRelease.isEmpty() && b.preRelease.isEmpty()) return 0;
    // A release ranks above its own pre-releases: 1.0.0 is above 1.0.0-rc.1.
    return a.preRelease.isEmpty() ? 1 : -1;
  }
  const auto n = std::min(a.preRelease.size(), b.preRelease.size());
  for (qsizetype i = 0; i < n; ++i) {
    const int c = compareIdentifiers(a.preRelease[i], b.preRelease[i]);
    if (c != 0) return c;
  }
  if (a.preRelease.size() == b.preRelease.size()) return 0;
  // All shared identifiers are equal, so the longer list wins: 1.0.0-alpha is below 1.0.0-alpha.1.
  return a.preRelease.size() < b.preRelease.size() ? -1 : 1;
}

}  // namespace zd
