#include "core/network/retry_after.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>

namespace zd::http {

namespace {

std::optional<QDateTime> parseHttpDate(const QString& text) {
  // IMF-fixdate first, then the obsolete RFC 850 and asctime forms that a
  // recipient must still accept. The day of the week is left out: it says
  // nothing the date does not, and Qt would check it against a two-digit
  // year read as 19xx.
  static const char* const formats[] = {
      "dd MMM yyyy hh:mm:ss 'GMT'",
      "dd-MMM-yy hh:mm:ss 'GMT'",
      "MMM d hh:mm:ss yyyy",
  };
  static const QRegularExpression weekday(QStringLiteral("^[A-Za-z]+,? "));
  const QLocale c = QLocale::c();
  QString date = text.simplified();
  const auto day = weekday.match(date);
  if (!day.hasMatch()) return std::nullopt;
  date.remove(0, day.capturedLength());
  for (const char* format : formats) {
    QDateTime parsed = c.toDateTime(date, QString::fromLatin1(format));
    if (!parsed.isValid()) continue;
    // Only the two-digit year is read as 19xx: "70" to "99" stay there, the
    // rest is 20xx. A four-digit year is taken as written.
    const bool twoDigitYear = format == formats[1];
    if (twoDigitYear && parsed.date().year() < 1970) parsed = parsed.addYears(100);
    // The fields as read, in UTC (never shifted by a local clock change).
    return QDateTime(parsed.date(), parsed.time(), QTimeZone::utc());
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
