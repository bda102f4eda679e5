// "Retry-After" values as a server sends them (delay-seconds or an HTTP date,
// in any of its three forms), read at three different moments. Properties:
// a number of seconds is read as itself (saturated, never an overflow) at
// any moment; a date is read as the same instant whatever the moment (the
// wait shrinks by exactly the time that passed, down to zero); a wait is
// never negative and the wait kept is within its bounds; and the instant a
// date names, written back as an IMF-fixdate, reads as the same wait.
//
// Input: the header's value, as it arrives.

#include "fuzz_support.h"

#include "core/network/retry_after.h"

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>

using namespace zd;
using std::chrono::milliseconds;
using zd::fuzz::shown;

namespace {

// The value's seconds, saturated as the reader promises, when it is a plain number.
std::optional<qint64> plainSeconds(const QByteArray& value) {
  const QByteArray t = value.trimmed();
  if (t.isEmpty()) return std::nullopt;
  qint64 n = 0;
  for (const char c : t) {
    if (c < '0' || c > '9') return std::nullopt;
    n = std::min<qint64>(n * 10 + (c - '0'), 999999999);
  }
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  const QByteArray value(reinterpret_cast<const char*>(data), qsizetype(size));
  // Whole seconds, so that a date read back compares exactly.
  const std::array<QDateTime, 3> moments{
      QDateTime(QDate(1970, 1, 1), QTime(0, 0, 0), QTimeZone::utc()),
      QDateTime(QDate(2015, 10, 21), QTime(7, 28, 0), QTimeZone::utc()),
      QDateTime(QDate(2099, 12, 31), QTime(23, 59, 59), QTimeZone::utc()),
  };
  std::array<std::optional<milliseconds>, 3> waits;
  for (std::size_t i = 0; i < moments.size(); ++i) waits[i] = http::parseRetryAfter(value, moments[i]);

  for (std::size_t i = 0; i < waits.size(); ++i) {
    FUZZ_CHECK(waits[i].has_value() == waits[0].has_value(), "%s is read at one moment and not at another",
               shown(value.toStdString()).c_str());
    if (!waits[i]) continue;
    FUZZ_CHECK(waits[i]->count() >= 0, "%s asks for a negative wait", shown(value.toStdString()).c_str());
    const milliseconds kept = http::boundedRetryAfter(*waits[i]);
    FUZZ_CHECK(
        kept >= milliseconds(1000) && kept <= http::kMaxRetryAfter && kept <= std::max(*waits[i], milliseconds(1000)),
        "%s: wait of %lld ms kept as %lld ms", shown(value.toStdString()).c_str(),
        static_cast<long long>(waits[i]->count()), static_cast<long long>(kept.count()));
  }
  if (!waits[0]) {
    FUZZ_CHECK(!plainSeconds(value), "the number %s is not read", shown(value.toStdString()).c_str());
    return 0;
  }

  if (const auto seconds = plainSeconds(value)) {
    for (const auto& wait : waits)
      FUZZ_CHECK(wait->count() == *seconds * 1000, "%s is read as %lld ms", shown(value.toStdString()).c_str(),
                 static_cast<long long>(wait->count()));
    return 0;
  }

  // A date: one instant, however late it is read.
  for (std::size_t i = 1; i < moments.size(); ++i) {
    const qint64 passed = moments[0].msecsTo(moments[i]);
    const qint64 expected = std::max<qint64>(0, waits[0]->count() - passed);
    FUZZ_CHECK(waits[i]->count() == expected, "%s: %lld ms from %s, but %lld ms from %s",
               shown(value.toStdString()).c_str(), static_cast<long long>(waits[0]->count()),
               qPrintable(moments[0].toString(Qt::ISODate)), static_cast<long long>(waits[i]->count()),
               qPrintable(moments[i].toString(Qt::ISODate)));
  }
  // Written back in the preferred form, the instant reads the same.
  for (std::size_t i = 0; i < moments.size(); ++i) {
    if (waits[i]->count() == 0) continue;
    const QDateTime instant = moments[i].addMSecs(waits[i]->count());
    if (instant.date().year() > 9999) continue;
    const QByteArray written =
        QLocale::c().toString(instant, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'")).toLatin1();
    const auto again = http::parseRetryAfter(written, moments[i]);
    FUZZ_CHECK(again && *again == *waits[i], "%s names %s, which reads as %lld ms instead of %lld ms",
               shown(value.toStdString()).c_str(), written.constData(),
               static_cast<long long>(again ? again->count() : -1), static_cast<long long>(waits[i]->count()));
  }
  return 0;
}
