// The headless progress display: byte and time texts, the live block, and the
// line mode that stays one line per state change.
#include "core/units_text.h"
#include "headless/progress_display.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTest>

#include <cstdio>

using namespace zd;

namespace {

// What the display wrote to its stream.
struct Capture {
  FILE* file = std::tmpfile();
  ~Capture() { std::fclose(file); }
  QString text() {
    std::fflush(file);
    std::rewind(file);
    QByteArray all;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, file)) all.append(buffer, qsizetype(n));
    return QString::fromUtf8(all);
  }
};

constexpr qint64 MiB = 1024 * 1024;

// An album of three tracks: one done, one half way, one not started.
AlbumModelPtr albumOnItsWay(const QString& title) {
  auto a = std::make_shared<AlbumModel>();
  a->id = title;
  a->title = title;
  a->currentState = ProductState::inprogress;
  a->downloadSpeed = 2 * MiB;
  const QList<std::pair<ProductState, qint64>> tracks{
      {ProductState::finished, 10 * MiB}, {ProductState::downloading, 5 * MiB}, {ProductState::pending, 0}};
  for (const auto& [state, received] : tracks) {
    auto t = std::make_shared<TrackModel>();
    t->currentState = state;
    t->bytesReceived = received;
    if (received > 0) t->bytesTotal = 10 * MiB;
    t->trackTitle = QStringLiteral("T");
    a->tracks.append(t);
  }
  return a;
}

}  // namespace

class TestProgressDisplay : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void texts_data() {
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<double>("seconds");  // < 0: unknown
    QTest::addColumn<QString>("bytesText");
    QTest::addColumn<QString>("durationText");
    QTest::newRow("small") << qint64(512) << 0.2 << "512 B"
                           << "0:01";
    QTest::newRow("KiB") << qint64(1536) << 59.0 << "1.50 KiB"
                         << "0:59";
    QTest::newRow("MiB") << qint64(12.34 * MiB) << 754.0 << "12.3 MiB"
                         << "12:34";
    QTest::newRow("GiB") << qint64(123) * 1024 * MiB << 3723.0 << "123 GiB"
                         << "1:02:03";
    QTest::newRow("unknown") << qint64(0) << -1.0 << "0 B"
                             << "--:--";
  }
  void texts() {
    QFETCH(qint64, bytes);
    QFETCH(double, seconds);
    QFETCH(QString, bytesText);
    QFETCH(QString, durationText);
    QCOMPARE(zd::bytesText(bytes), bytesText);
    QCOMPARE(zd::durationText(seconds < 0 ? std::nullopt : std::optional<double>(seconds)), durationText);
  }

  // Per album and overall: bytes done of the (estimated) total, speed, time
  // left; no line wider than the terminal, wide characters counted twice.
  void liveBlock() {
    qputenv("COLUMNS", "100");
    Capture out;
    ProgressDisplay display(out.file, true);
    const AlbumList albums{albumOnItsWay(QStringLiteral("First")),
                           albumOnItsWay(QString::fromUtf8("交響曲第九番ニ短調作品百二十五合唱付き第四楽章"))};
    display.update(albums, 4 * MiB);
    const QStringList lines = out.text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    // 15 of an estimated 30 MiB; 15 MiB left at 4 MiB/s overall, 2 MiB/s for the album.
    QVERIFY2(lines[0].contains(QStringLiteral(
                 "[########--------]  50%   30.0 MiB / ~60.0 MiB    4.00 MiB/s     0:08 left  2/6 tracks")),
             qPrintable(lines[0]));
    QVERIFY2(lines[1].contains(QStringLiteral("inprogress")) &&
                 lines[1].contains(QStringLiteral(" 50%   15.0 MiB / ~30.0 MiB    2.00 MiB/s     0:08 left  1/3")),
             qPrintable(lines[1]));
    for (QString line : lines) {
      line.remove(QRegularExpression(QStringLiteral("\x1b\\[[0-9]*[A-Z]")));
      int columns = 0;
      for (char32_t c : line.toUcs4()) columns += c >= 0x3000 && c < 0xA000 ? 2 : 1;
      QVERIFY2(columns < 100, qPrintable(line));
    }
    qunsetenv("COLUMNS");
  }

  // Without a terminal: a line for each change of state, none for bytes alone.
  void lineMode() {
    Capture out;
    ProgressDisplay display(out.file, false);
    const AlbumModelPtr a = albumOnItsWay(QStringLiteral("First"));
    display.update({a}, MiB);
    const QString first = out.text();
    QCOMPARE(first.count(QLatin1Char('\n')), 4);  // the album and its three tracks
    a->tracks[1]->bytesReceived += MiB;
    a->downloadSpeed = 3 * MiB;
    display.update({a}, 3 * MiB);
    QCOMPARE(out.text(), first);
    a->tracks[1]->currentState = ProductState::converting;
    display.update({a}, 3 * MiB);
    QCOMPARE(out.text().mid(first.size()), QStringLiteral("track \"First\" / 0 \"T\": converting (1/3 finished)\n"));
  }

  // The store's wait takes the state's place with its countdown: in the live
  // block, and once per wait in line mode.
  void storeWaitShows() {
    Capture live;
    ProgressDisplay block(live.file, true);
    const AlbumModelPtr a = albumOnItsWay(QStringLiteral("First"));
    a->storeWaitUntil = QDateTime::currentMSecsSinceEpoch() + 12300;
    block.update({a}, MiB);
    QVERIFY2(live.text().contains(QStringLiteral("waiting 0:13")), qPrintable(live.text()));

    Capture lines;
    ProgressDisplay display(lines.file, false);
    display.update({a}, MiB);
    display.update({a}, MiB);
    QCOMPARE(lines.text().count(QStringLiteral("album \"First\": waiting for the store 0:1")), 1);
    a->storeWaitUntil = 0;
    const QString before = lines.text();
    display.update({a}, MiB);
    QCOMPARE(lines.text(), before);
  }

  // Titles come from the store: whatever they hold, the terminal gets no
  // control character but the display's own line ends and, live, its own
  // cursor moves; every title, log record included, keeps to its line.
  void storeTextReachesNoTerminalRaw_data() {
    QTest::addColumn<bool>("live");
    QTest::newRow("live") << true;
    QTest::newRow("lines") << false;
  }
  void storeTextReachesNoTerminalRaw() {
    QFETCH(bool, live);
    qputenv("COLUMNS", "200");
    Capture out;
    ProgressDisplay display(out.file, live);
    const QString hostile = QStringLiteral("Evil\x1b]0;owned\x07 \x1b[2J\tx\nfinished\tFake\t/etc/\u009b2J");
    const AlbumModelPtr a = albumOnItsWay(hostile);
    a->tracks[0]->trackTitle = hostile;
    display.update({a}, MiB);
    display.message(QStringLiteral("SEVERE DownloadService - Tagging failed for /m/") + hostile);
    display.finish();
    qunsetenv("COLUMNS");

    QString text = out.text();
    if (live) text.remove(QRegularExpression(QStringLiteral("\x1b\\[[0-9]+F\x1b\\[J")));
    for (const QChar c : text)
      QVERIFY2(c == QLatin1Char('\n') ||
                   (c.unicode() >= 0x20 && c.unicode() != 0x7f && !(c.unicode() >= 0x80 && c.unicode() <= 0x9f)),
               qPrintable(QStringLiteral("U+%1 in %2").arg(c.unicode(), 4, 16, QLatin1Char('0')).arg(text)));
    // The visible rest of the title is shown, with a mark where each control character was.
    const QString shown = QString::fromUtf8("Evil\uFFFD]0;owned\uFFFD \uFFFD[2J\uFFFDx\uFFFDfinished\uFFFDFake");
    QVERIFY2(text.contains(shown), qPrintable(text));
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
      QVERIFY2(!line.startsWith(QStringLiteral("finished")) && !line.startsWith(QStringLiteral("x")), qPrintable(line));
  }
};

QTEST_GUILESS_MAIN(TestProgressDisplay)
#include "test_progress_display.moc"
