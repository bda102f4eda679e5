#include "core/network/retry_after.h"

#include <QLocale>
#include <QTimeZone>

#include <algorithm>

namespace zd::http {

namespace {

std::optional<QDateTime> parseHttpDate(const QString& text) {
  // IMF-fixdate first, then the obsolete RFC 850 and asctime forms that a
  // recipient must still accept.
  static const char* const formats[] = {
      "ddd, dd MMM yyyy hh:mm:ss 'GMT'",
      "dddd, dd-MMM-yy hh:mm:ss 'GMT'",
      "ddd MMM d hh:mm:ss yyyy",
  };
  const QLocale c = QLocale::c();
  const QString simplified = text.simplified();
  for (const char* format : formats) {
    QDateTime parsed = c.toDateTime(simplified, QString::fromLatin1(format));
    if (!parsed.isValid()) continue;
    // Two-digit years of the RFC 850 form: a year more than 50 years ahead is in the past century.
    if (parsed.date().year() < 100) parsed = parsed.addYears(1900);
    if (parsed.date().year() < 1970) parsed = parsed.addYears(100);
    parsed.setTimeZone(QTimeZone::utc());
    return parsed;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::chrono::milliseconds> parseRetryAfter(const QByteArray& value, const QDateTime& now) {
  const QByteArray trimmed = value.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  const bool allDigits = std::all_of(trimmed.begin(), trimmed.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (allDigits) {
    // Any number of digits: an absurd count is bounded later, never an overflow here.
    if (trimmed.size() > 9) return std::chrono::milliseconds(qint64(999999999) * 1000);
    return std::chrono::milliseconds(trimmed.toLongLong() * 1000);
  }
  const auto date = parseHttpDate(QString::fromLatin1(trimmed));
  if (!date) return std::nullopt;
  return std::chrono::milliseconds(std::max<qint64>(0, now.msecsTo(*date)));
}

std::chrono::milliseconds boundedRetryAfter(std::chrono::milliseconds asked, std::chrono::milliseconds max) {
  return std::clamp(asked, std::min(std::chrono::milliseconds(1000), max), max);
}

}  // namespace zd::http
