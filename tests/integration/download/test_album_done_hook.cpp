// The command run after each finished album: how its text becomes a program
// and arguments, what it receives, and how its failures end (logged, never
// fatal). Real programs: small shell scripts written by the test.

#include "coro_test.h"
#include "log_capture.h"
#include "test_script.h"

#include "model/album_model.h"
#include "services/download/album_done_hook.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <signal.h>
#include <unistd.h>

using namespace zd;
using namespace zd::test;
using namespace std::chrono_literals;

class TestAlbumDoneHook : public QObject {
  Q_OBJECT
  QTemporaryDir m_dir;

  // An executable script in the test folder; `name` may hold spaces.
  QString script(const QString& name, const QByteArray& body) { return test::writeScript(m_dir.filePath(name), body); }
  static QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // Single quotes for a path in a command text (the test's folder has none).
  static QString quoted(const QString& path) { return QLatin1Char('\'') + path + QLatin1Char('\''); }
  // Gone, or ended and waiting to be reaped (a zombie runs nothing).
  static bool isRunning(pid_t pid) {
    if (::kill(pid, 0) != 0) return false;
    const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(pid));
    const qsizetype close = stat.lastIndexOf(')');
    return close < 0 || stat.mid(close + 2, 1) != "Z";
  }

 private Q_SLOTS:
  void splitsLikeAShellWithoutExpanding_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("one word") << "notify" << true << QStringList{"notify"};
    QTest::newRow("blanks") << "  run \t a   b  " << true << QStringList{"run", "a", "b"};
    QTest::newRow("quotes group words") << "run 'a b' \"c d\"" << true << QStringList{"run", "a b", "c d"};
    QTest::newRow("quoted program") << "'/opt/My Tools/run' --now" << true << QStringList{"/opt/My Tools/run", "--now"};
    QTest::newRow("nothing is expanded or chained")
        << "run $HOME \"$HOME\" `id` ; rm -rf * | x && y" << true
        << QStringList{"run", "$HOME", "$HOME", "`id`", ";", "rm", "-rf", "*", "|", "x", "&&", "y"};
    QTest::newRow("escapes") << "run \"say \\\"hi\\\" \\\\ \\x\" it\\'s a\\ b" << true
                             << QStringList{"run", "say \"hi\" \\ \\x", "it's", "a b"};
    QTest::newRow("empty quoted word") << "run '' x" << true << QStringList{"run", "", "x"};
    QTest::newRow("adjacent parts make one word") << "run pre'fix'\"ed\"" << true << QStringList{"run", "prefixed"};
    QTest::newRow("non-Latin") << "ツール 'Чайковский'" << true << QStringList{"ツール", "Чайковский"};
    QTest::newRow("empty") << "   " << true << QStringList{};
    QTest::newRow("unfinished single quote") << "run 'a b" << false << QStringList{};
    QTest::newRow("unfinished double quote") << "run \"a b" << false << QStringList{};
    QTest::newRow("trailing backslash") << "run a\\" << false << QStringList{};
  }
  void splitsLikeAShellWithoutExpanding() {
    QFETCH(QString, command);
    QFETCH(bool, valid);
    QFETCH(QStringList, words);
    const auto split = AlbumDoneHook::splitCommandLine(command);
    QCOMPARE(split.has_value(), valid);
    if (valid) QCOMPARE(*split, words);
  }

  // The album's folder, title and artist arrive as the last three arguments,
  // byte for byte, after the command's own, and as environment variables;
  // no shell ever sees them.
  void commandGetsTheAlbum_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("artist");
    QTest::addColumn<QString>("titleReceived");
    QTest::addColumn<QString>("artistReceived");
    auto same = [](const char* name, const QString& folder, const QString& title, const QString& artist) {
      QTest::newRow(name) << folder << title << artist << title << artist;
    };
    same("plain", "/music/Artist/Album", "Album", "Artist");
    same("spaces and quotes", "/music/My \"Best\" Of/L'été", "L'été \"live\" $(id) `id`; rm -rf ~",
         "Simon & Garfunkel");
    same("non-Latin", "/music/Чайковский/交響曲 第9番", "交響曲 第9番「合唱」", "Пётр Чайковский");
    same("looks like options", "-rf", "--help", "");
    // NUL would end the argument early; escape sequences would reach a
    // terminal: control characters are dropped, line breaks become blanks.
    QTest::newRow("control characters") << "/music/A"
                                        << QStringLiteral("Live") + QChar(0) +
                                               QStringLiteral("\x1b[31mred\x07\tin\nParis\r") + QChar(0x7f) +
                                               QChar(0x85) + QChar(0x9b) + QStringLiteral("2J")
                                        << QStringLiteral(
                                               "\x1b]0;title\x07"
                                               "Artist") +
                                               QChar(0)
                                        << "Live[31mred in Paris 2J"
                                        << "]0;titleArtist";
  }
  void commandGetsTheAlbum() {
    QFETCH(QString, folder);
    QFETCH(QString, title);
    QFETCH(QString, artist);
    QFETCH(QString, titleReceived);
    QFETCH(QString, artistReceived);
    const QString out = m_dir.filePath(QStringLiteral("args-%1").arg(QTest::currentDataTag()));
    // Each argument, then each variable, ended by a NUL byte.
    const QString program = script(QStringLiteral("record args.sh"),
                                   "out=\"$1\"; shift\n"
                                   "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$out\"\n"
                                   "printf '%s\\0' \"$ZEMBRA_ALBUM_FOLDER\" \"$ZEMBRA_ALBUM_TITLE\" "
                                   "\"$ZEMBRA_ALBUM_ARTIST\" >> \"$out\"\n");
    AlbumDoneHook hook;
    const QString command = quoted(program) + QLatin1Char(' ') + quoted(out) + QStringLiteral(" 'fixed arg'");
    QVERIFY(runTask(hook.run(command, folder, title, artist)));
    QList<QByteArray> received = readFile(out).split('\0');
    QCOMPARE(received.takeLast(), QByteArray());  // after the last NUL
    const QList<QByteArray> expected{
        "fixed arg",     folder.toUtf8(),        titleReceived.toUtf8(), artistReceived.toUtf8(),
        folder.toUtf8(), titleReceived.toUtf8(), artistReceived.toUtf8()};
    QCOMPARE(received, expected);
    QCOMPARE(hook.running(), 0);
  }

  // Every way the command can fail is a warning in the log with its reason,
  // and the hook is ready for the next album.
  void failureIsLoggedNotFatal_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("logged");
    QTest::newRow("exit status") << "exit"
                                 << "ended with exit status 3: no media server";
    QTest::newRow("missing program") << "missing"
                                     << "could not be started";
    QTest::newRow("unfinished quote") << "quote"
                                      << "cannot be read";
    QTest::newRow("time limit") << "slow"
                                << "was stopped after";
    QTest::newRow("crash") << "crash"
                           << "crashed";
  }
  void failureIsLoggedNotFatal() {
    QFETCH(QString, kind);
    QFETCH(QString, logged);
    QString command;
    if (kind == QStringLiteral("exit")) {
      command = quoted(script(QStringLiteral("fail.sh"), "echo 'no media server' >&2\nexit 3\n"));
    } else if (kind == QStringLiteral("missing")) {
      command = m_dir.filePath(QStringLiteral("no-such-program"));
    } else if (kind == QStringLiteral("quote")) {
      command = QStringLiteral("run 'unfinished");
    } else if (kind == QStringLiteral("slow")) {
      command = quoted(script(QStringLiteral("slow.sh"), "exec sleep 30\n"));
    } else {
      command = quoted(script(QStringLiteral("crash.sh"), "kill -SEGV $$\n"));
    }
    LogCapture logs;
    AlbumDoneHook hook;
    hook.setTimeLimit(300ms);
    QVERIFY(!runTask(hook.run(command, QStringLiteral("/music/A"), QStringLiteral("A"), QStringLiteral("B"))));
    const auto warnings = logs.atLevel(Level::warning);
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().message.contains(logged), qPrintable(warnings.first().message));
    QCOMPARE(hook.running(), 0);
  }

  // A command stopped at its time limit, or still running when the program
  // ends, is stopped with the processes it started: none is left running.
  void stoppedWithEveryProcessItStarted_data() {
    QTest::addColumn<bool>("programEnds");
    QTest::newRow("time limit") << false;
    QTest::newRow("program ends") << true;
  }
  void stoppedWithEveryProcessItStarted() {
    QFETCH(bool, programEnds);
    const QString pids = m_dir.filePath(QStringLiteral("pids-%1").arg(programEnds));
    // A background job, then its own process id, written once both run.
    const QString program = script(QStringLiteral("forks.sh"),
                                   "sleep 60 &\n"
                                   "echo $! > \"$1.tmp\"; echo $$ >> \"$1.tmp\"; mv \"$1.tmp\" \"$1\"\n"
                                   "wait\n");
    const QString command = quoted(program) + QLatin1Char(' ') + quoted(pids);
    LogCapture logs;
    auto hook = std::make_unique<AlbumDoneHook>();
    if (programEnds) {
      AlbumModel album;
      album.title = QStringLiteral("A");
      hook->albumFinished(command, album);
      QVERIFY(waitUntil([&] { return QFile::exists(pids); }));
      hook.reset();
      // Its run ends when the command does: stopped, which the log calls a crash.
      QVERIFY(waitUntil([&] { return !logs.withMessage(QStringLiteral("crashed")).isEmpty(); }));
    } else {
      hook->setTimeLimit(1500ms);
      QVERIFY(!runTask(hook->run(command, QStringLiteral("/music/A"), QStringLiteral("A"), QStringLiteral("B"))));
      QCOMPARE(logs.withMessage(QStringLiteral("was stopped after")).size(), 1);
    }
    const QList<QByteArray> lines = readFile(pids).trimmed().split('\n');
    QCOMPARE(lines.size(), 2);
    for (const QByteArray& line : lines) {
      const pid_t pid = pid_t(line.toLongLong());
      QVERIFY(pid > 0);
      QVERIFY2(waitUntil([pid] { return !isRunning(pid); }), line.constData());
    }
  }

  // The exit status of a command that worked is logged too.
  void successIsLogged() {
    LogCapture logs;
    AlbumDoneHook hook;
    QVERIFY(runTask(hook.run(QStringLiteral("true"), QStringLiteral("/m"), QStringLiteral("t"), QStringLiteral("a"))));
    QCOMPARE(logs.withMessage(QStringLiteral("ended with exit status 0")).size(), 1);
    QVERIFY(logs.atLevel(Level::warning).isEmpty());
  }
};

QTEST_GUILESS_MAIN(TestAlbumDoneHook)
#include "test_album_done_hook.moc"
