// What a "Retry-After" answer asks for, and the wait actually kept.

#include "core/network/retry_after.h"

#include <QTest>
#include <QTimeZone>

using namespace zd;
using namespace std::chrono_literals;

// Covers two steps: reading the header value into a wait relative to a given time, and bounding
// that wait to between one second and five minutes.
class TestRetryAfter : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void parse_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<qint64>("expectedMs");  // -1: not understood
    QTest::newRow("seconds") << QByteArray("120") << qint64(120000);
    QTest::newRow("blanks around") << QByteArray(" 2 ") << qint64(2000);
    QTest::newRow("zero") << QByteArray("0") << qint64(0);
    // The count is capped at 999999999 seconds, so the product in milliseconds, 999999999000, fits
    // easily into 64 bits.
    QTest::newRow("huge number, no overflow") << QByteArray("99999999999999999999") << qint64(999999999) * 1000;
    QTest::newRow("IMF date") << QByteArray("Wed, 21 Oct 2015 07:28:30 GMT") << qint64(30000);
    QTest::newRow("RFC 850 date") << QByteArray("Wednesday, 21-Oct-15 07:29:00 GMT") << qint64(60000);
    QTest::newRow("asctime date") << QByteArray("Wed Oct 21 07:28:05 2015") << qint64(5000);
    // A moment already past gives a wait of zero, not a negative one and not a refusal.
    QTest::newRow("date in the past") << QByteArray("Wed, 21 Oct 2015 07:00:00 GMT") << qint64(0);
    QTest::newRow("four-digit year before 1970") << QByteArray("Thu, 01 Jan 1960 00:00:00 GMT") << qint64(0);
    // Read as 1969 the date would be past and give 0; the expected value is the distance to 2069.
    QTest::newRow("two-digit year 69 is 2069")
        << QByteArray("Sunday, 21-Oct-69 07:28:00 GMT")
        << QDateTime(QDate(2015, 10, 21), QTime(7, 28), QTimeZone::utc())
               .msecsTo(QDateTime(QDate(2069, 10, 21), QTime(7, 28), QTimeZone::utc()));
    QTest::newRow("negative") << QByteArray("-5") << qint64(-1);
    QTest::newRow("fraction") << QByteArray("1.5") << qint64(-1);
    QTest::newRow("empty") << QByteArray("") << qint64(-1);
    QTest::newRow("garbage") << QByteArray("soon") << qint64(-1);
    // Refused for lacking the zone, while the asctime form above is accepted without one.
    QTest::newRow("date without zone") << QByteArray("Wed, 21 Oct 2015 07:28:30") << qint64(-1);
  }
  void parse() {
    QFETCH(QByteArray, value);
    QFETCH(qint64, expectedMs);
    // A fixed time makes the date rows exact: 07:28:30 is 30000 ms after it.
    const QDateTime now(QDate(2015, 10, 21), QTime(7, 28, 0), QTimeZone::utc());
    const auto wait = http::parseRetryAfter(value, now);
    // An expected -1 stands for an empty result; zero is a valid wait and must have a value.
    QCOMPARE(wait.has_value(), expectedMs >= 0);
    if (wait) QCOMPARE(wait->count(), expectedMs);
  }

  void bounded_data() {
    QTest::addColumn<qint64>("askedMs");
    QTest::addColumn<qint64>("keptMs");
    QTest::newRow("as asked") << qint64(2000) << qint64(2000);
    // Even a wait of zero is raised to the lower bound of 1000 ms.
    QTest::newRow("no wait: a second") << qint64(0) << qint64(1000);
    QTest::newRow("a day: five minutes") << qint64(86400000) << qint64(300000);
    QTest::newRow("just under the bound") << qint64(299999) << qint64(299999);
  }
  void bounded() {
    QFETCH(qint64, askedMs);
    QFETCH(qint64, keptMs);
    QCOMPARE(http::boundedRetryAfter(std::chrono::milliseconds(askedMs)).count(), keptMs);
  }
};

QTEST_GUILESS_MAIN(TestRetryAfter)
#include "test_retry_after.moc"
