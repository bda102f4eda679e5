/*
 * Turns numbers into short display texts, by dividing by 1024 until a fitting unit is reached or
 * by splitting seconds into clock fields.
 */
#include "core/units_text.h"

#include <cmath>

namespace zd {

QString fileSizeText(const QString& bytes) {
  bool ok = false;
  const qint64 n = bytes.toLongLong(&ok);
  if (!ok) return QStringLiteral("-");
  if (n < 1024) return QStringLiteral("%1 B").arg(n);
  static const char* units[] = {"KB", "MB", "GB", "TB", "PB"};
  // The rank is the power of 1024 to divide by: 1536 stays at rank 1, gives 1.5 and reads "1.50
  // KB".
  int rank = 1;
  while (rank < 5 && double(n) >= std::pow(1024.0, rank + 1)) ++rank;
  const double value = double(n) / std::pow(1024.0, rank);
  const bool whole = n % 1024 == 0 && (rank < 5 || double(n) < std::pow(1024.0, 6));
  return QStringLiteral("%1 %2").arg(value, 0, 'f', whole ? 0 : 2).arg(QLatin1String(units[rank - 1]));
}

QString bytesText(qint64 bytes) {
  if (bytes < 1024) return QStringLiteral("%1 B").arg(bytes);
  static const char* const units[] = {"KiB", "MiB", "GiB", "TiB"};
  double value = double(bytes);
  // Starts below the table because a value of 1024 or more passes the loop at least once: 12595
  // becomes 12.3 at index 0, "12.3 KiB".
  int unit = -1;
  while (value >= 1024 && unit < 3) {
    value /= 1024;
    ++unit;
  }
  // Three significant digits: 1.23, 12.3, 123.
  const int decimals = value < 10 ? 2 : value < 100 ? 1 : 0;
  return QStringLiteral("%1 %2").arg(value, 0, 'f', decimals).arg(QLatin1String(units[unit]));
}

QString speedAmountText(double bytesPerSecond) {
  static const char* const units[] = {"B", "KB", "MB", "GB", "TB"};
  double value = bytesPerSecond;
  int unit = 0;
  while (value >= 1024 && unit < 4) {
    value /= 1024;
    ++unit;
  }
  // 1310720 is divided twice and reads "1.25 MB"; from 100 on, one decimal is enough.
  const int decimals = unit == 0 ? 0 : value < 100 ? 2 : 1;
  return QStringLiteral("%1 %2").arg(value, 0, 'f', decimals).arg(QLatin1String(units[unit]));
}

QString durationText(std::optional<double> seconds) {
  if (!seconds || !std::isfinite(*seconds) || *seconds < 0 || *seconds > 99 * 3600) return QStringLiteral("--:--");
  // Rounded up, so a remaining fraction still counts as a second: 0.3 gives "0:01", and 3599.5
  // becomes 3600, which selects the hour form "1:00:00".
  const qint64 s = qint64(std::ceil(*seconds));
  if (s >= 3600)
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600)
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
  return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace zd
