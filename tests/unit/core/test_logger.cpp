/*
 * Follows log records from their text form to the file on disk. The first tests pin the line
 * format and level numbers, the next two run the real set-up through initLogger with a fake
 * application folder, and the rest drive LogFileWriter directly with options small enough to force
 * rotation or closing. Listeners and the Qt message handler are global, so each test that calls
 * initLogger removes them before its temporary folder goes away.
 */
#include "core/log_file_writer.h"
#include "core/logger.h"
#include "core/qt_messages.h"
#include "main.h"

#include "coro_test.h"
#include "fake_plugins.h"

#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace zd;
using namespace std::chrono_literals;

namespace {

// A file that cannot be opened reads as empty, so the waiting loops can poll before the log
// exists.
QString readAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}

// Uses a fixed time so that the expected lines can be written out in full. The microsecond field
// holds the whole fraction of the second, 123456, and not just the part after the 123
// milliseconds.
LogRecord record(const QString& message, Level level = Level::info, const QString& logger = "Test") {
  LogRecord r;
  r.level = level;
  r.message = message;
  r.loggerName = logger;
  r.time = QDateTime(QDate(2023, 6, 1), QTime(14, 3, 27, 123));
  r.microsecond = 123456;
  return r;
}

}  // namespace

class TestLogger : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void format_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("withError");
    QTest::addColumn<QString>("trace");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << 800 << false << ""
                           << "2023-06-01 14:03:27.123456 INFO Test - hello";
    QTest::newRow("finest") << 300 << false << ""
                            << "2023-06-01 14:03:27.123456 FINEST Test - hello";
    QTest::newRow("error line") << 1000 << true << ""
                                << "2023-06-01 14:03:27.123456 SEVERE Test - hello\n### HttpError: status 500";
    QTest::newRow("error and trace")
        << 1200 << true << "#0 main\n#1 start"
        << "2023-06-01 14:03:27.123456 SHOUT Test - hello\n### HttpError: status 500\n#0 main\n#1 start";
  }
  // The error goes on its own line after "### " as type and message, and the trace follows
  // unchanged; without them no extra line or trailing newline appears.
  void format() {
    QFETCH(int, level);
    QFETCH(bool, withError);
    QFETCH(QString, trace);
    QFETCH(QString, expected);
    LogRecord r = record(QStringLiteral("hello"), static_cast<Level>(level));
    if (withError) r.error = LogError{QStringLiteral("HttpError"), QStringLiteral("status 500"), {}};
    r.stackTrace = trace;
    QCOMPARE(formatRecord(r), expected);
  }

  // The format table casts plain integers to Level, so its rows depend on these values too.
  void levelNumbers() {
    const QList<QPair<Level, int>> levels{{Level::finest, 300},  {Level::finer, 400}, {Level::fine, 500},
                                          {Level::config, 700},  {Level::info, 800},  {Level::warning, 900},
                                          {Level::severe, 1000}, {Level::shout, 1200}};
    for (const auto& [level, number] : levels) QCOMPARE(static_cast<int>(level), number);
  }

  // initLogger: every named logger reaches logs.txt at every level, the file
  // is the user's only, and records are not written to disk one by one.
  void initLoggerWritesEveryLevelToLogsTxt() {
    QTemporaryDir dir;
    test::PluginGuard paths(std::make_shared<test::FakeFolderPaths>(dir.path()));
    test::runTask(initLogger());
    const QString file = paths->applicationSupport() + QStringLiteral("/logs.txt");
    getLogger(QStringLiteral("DownloadTask")).finest(QStringLiteral("progress 10%"));
    getLogger(QStringLiteral("DatabaseService"))
        .severe(QStringLiteral("Settings load error"),
                LogError{QStringLiteral("DecodeError"), QStringLiteral("bad"), {}});
    // Nothing since the two log calls has returned to the event loop, so a record already in the
    // file would mean that logging blocks on the disk.
    QVERIFY2(!readAll(file).contains(QStringLiteral("progress 10%")), "written synchronously on the event loop");
    QVERIFY(test::waitUntil([&] { return readAll(file).contains(QStringLiteral("Settings load error")); }));
    const QStringList lines = readAll(file).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Two records give three lines, because the error of the second takes a line of its own.
    QCOMPARE(lines.size(), 3);
    QVERIFY(QRegularExpression(
                QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{6} FINEST DownloadTask - progress 10%$)"))
                .match(lines[0])
                .hasMatch());
    QVERIFY(lines[1].endsWith(QStringLiteral(" SEVERE DatabaseService - Settings load error")));
    QCOMPARE(lines[2], QStringLiteral("### DecodeError: bad"));
    // Masks out the owner's read and write bits; whatever is left, such as a group or execute bit,
    // fails the comparison.
    QCOMPARE(QFile(file).permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
             QFile::Permissions());
    removeQtMessageHandler();
    rootLogger::clearListeners();
  }

  // Qt's and QML's warnings reach logs.txt under "Qt" and "QML"; the handler
  // before ours (here the test's own) still sees every message; a burst is
  // cut to the limit and the dropped count is logged once messages flow again.
  void qtMessagesReachTheLogRateLimited() {
    QTemporaryDir dir;
    test::PluginGuard paths(std::make_shared<test::FakeFolderPaths>(dir.path()));
    test::runTask(initLogger());
    // A burst limit of 5 and a short interval of 40 ms keep the test quick.
    installQtMessageHandler({5, 40ms});
    const QString file = paths->applicationSupport() + QStringLiteral("/logs.txt");

    for (int i = 0; i < 14; ++i) {
      // QTest fails a test whose announced message never arrives, so this also proves that the
      // earlier handler still gets the messages left out of the log.
      QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("burst %1").arg(i)));
      qWarning("burst %d", i);
    }
    // Waits well past the 40 ms interval, so the next warning is let through and the dropped count
    // can be logged.
    QTest::qWait(100);
    QTest::ignoreMessage(QtWarningMsg, "after the burst");
    qWarning("after the burst");

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("undefinedThing is not defined")));
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nItem { width: undefinedThing }", QUrl(QStringLiteral("file:///Broken.qml")));
    std::unique_ptr<QObject> item(component.create());
    QVERIFY(item);

    // This warning is raised last, so waiting for it gives the earlier messages time to reach the
    // file as well.
    QVERIFY(test::waitUntil([&] { return readAll(file).contains(QStringLiteral("undefinedThing")); }));
    const QString log = readAll(file);
    QVERIFY2(QRegularExpression(QStringLiteral(" WARNING QML - file:///Broken.qml:2:.*undefinedThing is not defined"))
                 .match(log)
                 .hasMatch(),
             qPrintable(log));
    QVERIFY(log.contains(QStringLiteral(" WARNING Qt - burst 4\n")));
    // Messages 0 to 4 fill the limit of 5; 5 to 13 are dropped, which makes the 9 in the summary
    // line.
    QVERIFY(!log.contains(QStringLiteral("burst 5")));
    QVERIFY(!log.contains(QStringLiteral("burst 13")));
    QVERIFY(
        log.contains(QStringLiteral(" WARNING Qt - 9 messages of Qt were left out of the log (too many at once)\n")));
    QVERIFY(log.contains(QStringLiteral(" WARNING Qt - after the burst")));
    removeQtMessageHandler();
    rootLogger::clearListeners();
  }

  void rotationMovesFilesUpOldestFirst() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("logs.txt"));
    LogFileWriter::Options options;
    options.rotateAtBytes = 1000;
    // With no interval between checks, each write may rotate, which the loop below relies on to
    // see a rotation right after the record that caused it.
    options.rotationCheckInterval = 0ms;
    options.writeAtBytes = 1;  // write through, to measure sizes exactly
    {
      // Fills the last slot beforehand, so that the test can show its content being pushed out.
      QFile old3(path + QStringLiteral(".3"));
      QVERIFY(old3.open(QIODevice::WriteOnly));
      old3.write("oldest\n");
    }
    LogFileWriter writer(path, options);
    writer.flush();
    // Rotation happens after the record that crossed the threshold was
    // written: logs.txt.1 must then hold exactly the previous content.
    QStringList rotatedContents;
    int line = 0;
    // The line limit ends the loop if rotation never happens; the size check after it then fails.
    while (rotatedContents.size() < 4 && line < 1000) {
      const QString before = readAll(path);
      const LogRecord r = record(QStringLiteral("line %1").arg(line++));
      writer.write(r);
      writer.flush();
      const QString now = readAll(path);
      // Without rotation the file has only grown and still starts with its former text. After one
      // it starts with the "Rotated log." line instead.
      if (now.startsWith(before)) continue;  // no rotation
      QCOMPARE(readAll(path + ".1"), before + formatRecord(r) + QLatin1Char('\n'));
      QVERIFY(now.section(QLatin1Char('\n'), 0, 0).endsWith(QStringLiteral(" INFO _ - Rotated log.")));
      rotatedContents << readAll(path + ".1");
    }
    // After four rotations logs.txt.1 holds content 3, .2 holds content 2 and .3 holds content 1.
    // Content 0 has been pushed out, as the "oldest" file was before it.
    QCOMPARE(rotatedContents.size(), 4);
    // Moved up oldest first; at most four files; the oldest content is gone.
    QCOMPARE(readAll(path + ".2"), rotatedContents[2]);
    QCOMPARE(readAll(path + ".3"), rotatedContents[1]);
    QVERIFY(!readAll(path + ".3").contains(QStringLiteral("oldest")));
    QVERIFY(!QFile::exists(path + ".4"));
  }

  void rotationCheckedAtMostOncePerInterval() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("logs.txt"));
    LogFileWriter::Options options;
    options.rotateAtBytes = 500;
    options.rotationCheckInterval = std::chrono::hours(1);
    // No log exists yet at this point, so a check made at creation finds nothing to rotate, and
    // the next one is an hour away.
    LogFileWriter writer(path, options);
    // At 46 or 47 bytes a line this writes about 2340 bytes, far over the limit of 500, so only
    // the interval holds rotation back.
    for (int i = 0; i < 50; ++i) writer.write(record(QStringLiteral("line %1").arg(i)));
    writer.flush();
    QVERIFY(!QFile::exists(path + ".1"));
    // A new writer checks at creation.
    LogFileWriter second(path, options);
    second.flush();
    QVERIFY(QFile::exists(path + ".1"));
    QVERIFY(readAll(path).contains(QStringLiteral("Rotated log.")));
  }

  void closesWhenIdleAndReopensForAppending() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("logs.txt"));
    LogFileWriter::Options options;
    options.closeAfter = 50ms;
    options.writeDelay = 1ms;
    LogFileWriter writer(path, options);
    writer.write(record(QStringLiteral("first")));
    // The file is opened by the delayed write and not by the constructor or write(), so both
    // states are awaited on the event loop, first open and then closed after 50 idle milliseconds.
    QVERIFY(test::waitUntil([&] { return writer.isOpen(); }));
    QVERIFY(test::waitUntil([&] { return !writer.isOpen(); }));
    writer.write(record(QStringLiteral("second")));
    writer.flush();
    const QString text = readAll(path);
    // Finding both records shows that reopening appended to the file; truncating it would have
    // lost "first".
    QVERIFY(text.contains(QStringLiteral("first")) && text.contains(QStringLiteral("second")));
  }
};

QTEST_GUILESS_MAIN(TestLogger)
#include "test_logger.moc"
