#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace zd {

// A semantic version: one to three numbers, optional pre-release identifiers,
// optional build text. Ordering follows Semantic Versioning 2.0.0 precedence
// (the build text is ignored when comparing).
struct SemVer {
  quint64 major = 0;
  quint64 minor = 0;
  quint64 patch = 0;
  QStringList preRelease;
  QString build;

  // Null when the text is not a version.
  static std::optional<SemVer> parse(const QString& text);

  // major.minor.patch, then "-" and the pre-release identifiers, then "+" and the build.
  QString toString() const;

  friend int compare(const SemVer& a, const SemVer& b);
  friend bool operator<(const SemVer& a, const SemVer& b) { return compare(a, b) < 0; }
  friend bool operator>(const SemVer& a, const SemVer& b) { return compare(a, b) > 0; }
  friend bool operator<=(const SemVer& a, const SemVer& b) { return compare(a, b) <= 0; }
  friend bool operator>=(const SemVer& a, const SemVer& b) { return compare(a, b) >= 0; }
  // Equal precedence (build text ignored).
  friend bool samePrecedence(const SemVer& a, const SemVer& b) { return compare(a, b) == 0; }
};

}  // namespace zd
