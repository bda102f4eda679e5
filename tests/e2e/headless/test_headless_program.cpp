// The program's command line and exit codes, run as a separate process.
#include "coro_test.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Starts from the environment of the test and points home, data, configuration and cache into the
// given directory, so a run neither reads nor changes the user's own profile. The offscreen
// platform lets the program run without a display, and the update and store addresses point at the
// local machine.
QProcessEnvironment profileEnv(const QString& home) {
  auto env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), home);
  env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
  env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("ZEMBRA_ERROR_DSN"), QString());
  env.insert(QStringLiteral("ZEMBRA_ANALYTICS_TOKEN"), QString());
  env.insert(QStringLiteral("ZEMBRA_UPDATE_URL"), QStringLiteral("http://127.0.0.1:9"));
  env.insert(QStringLiteral("ZEMBRA_STORE_API"), QStringLiteral("http://127.0.0.1:9/v4"));
  return env;
}

// The code stays -1 unless the process finished in time, so a test that expects a real exit status
// fails on a hang.
struct Result {
  int code = -1;
  QString out;
  QString err;
};

// Gives -1 when the program does not start or exceeds the time limit, and -2 when it crashes.
// Neither can be mistaken for an expected exit status, which is 0 or higher. Output is collected
// only from a process that ended in time.
Result runProgram(const QString& home, const QStringList& args, int timeoutMs = 20000) {
  QProcess p;
  p.setProcessEnvironment(profileEnv(home));
  p.start(QStringLiteral(HOST_PROGRAM), args);
  Result r;
  if (!p.waitForFinished(timeoutMs)) {
    p.kill();
    // Waits for the killed process to be gone before the QProcess object is destroyed.
    p.waitForFinished();
    return r;
  }
  r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
  r.out = QString::fromUtf8(p.readAllStandardOutput());
  r.err = QString::fromUtf8(p.readAllStandardError());
  return r;
}

// A missing log reads as an empty text. Tests use this both to wait for a line to appear and to
// show that no log was written.
QString logOf(const QString& home) {
  QFile f(home + QStringLiteral("/data/Zembra/Zembra Downloader/logs.txt"));
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// One listed entry: its name (an option, an exit status, a variable) and its text.
using Entries = QList<std::pair<QString, QString>>;

// The entries under a heading of --help: "  name   text", continued on lines
// indented further; the section ends at a line that is not indented.
Entries helpEntries(const QString& help, const QString& heading) {
  // Exactly two spaces must precede the name, so a line indented further does not match and counts
  // as continuation. "  --dest DIR  text" gives the name "--dest" and keeps the rest as text.
  static const QRegularExpression entry(QStringLiteral("^  (\\S+)(.*)$"));
  Entries entries;
  bool inSection = false;
  for (const QString& line : help.split(QLatin1Char('\n'))) {
    // An empty line is not indented either, so it ends the section too.
    if (!line.startsWith(QLatin1Char(' '))) {
      inSection = line == heading;
      continue;
    }
    if (!inSection) continue;
    if (const auto m = entry.match(line); m.hasMatch())
      entries.append({m.captured(1), m.captured(2)});
    else if (!entries.isEmpty())
      entries.last().second += line;
  }
  return entries;
}

// A line of roff as text: macro name, font changes and escapes taken out.
QString plainRoff(QString line) {
  static const QRegularExpression macro(QStringLiteral("^\\.[A-Z]+\\s*"));
  static const QRegularExpression font(QStringLiteral("\\\\f[BIRP]"));
  // The macro goes first, since it is recognised only at the start of the line. ".B \-\-dest
  // \fIdir\fR" becomes "--dest dir".
  line.remove(macro).remove(font).remove(QStringLiteral("\\%"));
  line.replace(QStringLiteral("\\-"), QStringLiteral("-")).replace(QStringLiteral("\\ "), QStringLiteral(" "));
  return line;
}

// The entries of a section of the manual page: each .TP, the first word of
// the line after it as the name, the lines up to the next .TP as the text.
Entries manualEntries(const QString& page, const QString& section) {
  // tagNext is set between a .TP and the line that names the entry; inEntry is set while lines
  // belong to the entry last added. Text in a section before its first .TP is dropped.
  Entries entries;
  bool inSection = false;
  bool tagNext = false;
  bool inEntry = false;
  for (const QString& line : page.split(QLatin1Char('\n'))) {
    if (line.startsWith(QStringLiteral(".SH "))) {
      // A heading of several words may be quoted in roff: .SH "EXIT STATUS" is compared as EXIT
      // STATUS.
      inSection = line.mid(4).remove(QLatin1Char('"')) == section;
      inEntry = false;
      continue;
    }
    if (!inSection) continue;
    if (line == QStringLiteral(".TP")) {
      tagNext = true;
    } else if (tagNext) {
      tagNext = false;
      inEntry = true;
      const QString tag = plainRoff(line).remove(QLatin1Char('"')).trimmed();
      // The words after the name start the entry's text, as in helpEntries, so an argument such as
      // "--dest dir" does not become part of the name.
      entries.append({tag.section(QLatin1Char(' '), 0, 0), tag.section(QLatin1Char(' '), 1)});
    } else if (inEntry) {
      entries.last().second += QLatin1Char(' ') + plainRoff(line);
    }
  }
  return entries;
}

QStringList names(const Entries& entries) {
  QStringList list;
  for (const auto& e : entries) list << e.first;
  return list;
}

// The first entry of that name wins; an unknown name gives an empty text, and quoted then finds
// nothing in it.
QString textOf(const Entries& entries, const QString& name) {
  for (const auto& e : entries)
    if (e.first == name) return e.second;
  return {};
}

// Collects the texts between pairs of double quotes, in order: "FLAC", "FLAC CD" gives FLAC and
// FLAC CD. An empty pair is not matched.
QStringList quoted(const QString& text) {
  static const QRegularExpression quote(QStringLiteral("\"([^\"]+)\""));
  QStringList list;
  for (auto it = quote.globalMatch(text); it.hasNext();) list << it.next().captured(1);
  return list;
}

}  // namespace

// Each test starts the real program with a temporary home of its own, which is deleted when the
// test ends, so the tests share no profile and can run in any order.
class TestHeadlessProgram : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void helpAndVersion() {
    QTemporaryDir home;
    const Result help = runProgram(home.path(), {QStringLiteral("--help")});
    QCOMPARE(help.code, 0);
    QVERIFY(help.out.contains(QStringLiteral("--headless")));
    QVERIFY(help.out.contains(QStringLiteral("\"FLAC CD\"")));
    const Result version = runProgram(home.path(), {QStringLiteral("--version")});
    QCOMPARE(version.code, 0);
    QCOMPARE(version.out, QStringLiteral("Zembra Downloader 1.0.0\n"));
  }

  // The manual page and --help list the same options, exit statuses,
  // environment variables and format names, in the same order.
  void manualPageMatchesHelp() {
    QTemporaryDir home;
    const Result help = runProgram(home.path(), {QStringLiteral("--help")});
    QCOMPARE(help.code, 0);
    // ZD_SOURCE_DIR has to name the source tree in the environment of the test run; otherwise the
    // page is not found and the test fails here.
    QFile file(qEnvironmentVariable("ZD_SOURCE_DIR") + QStringLiteral("/packaging/linux/zembra-downloader.1.in"));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const QString page = QString::fromUtf8(file.readAll());

    const std::pair<QString, QString> sections[] = {
        {QStringLiteral("Options:"), QStringLiteral("OPTIONS")},
        {QStringLiteral("Exit status of --headless:"), QStringLiteral("EXIT STATUS")},
        {QStringLiteral("Environment:"), QStringLiteral("ENVIRONMENT")},
    };
    for (const auto& [heading, section] : sections) {
      const QStringList inHelp = names(helpEntries(help.out, heading));
      // A renamed heading would give an empty list, and two empty lists would compare equal.
      // Requiring at least two entries keeps the comparison meaningful.
      QVERIFY2(inHelp.size() > 1, qPrintable(heading + " not found in: " + help.out));
      QCOMPARE(names(manualEntries(page, section)), inHelp);
    }
    const QStringList formats =
        quoted(textOf(helpEntries(help.out, QStringLiteral("Options:")), QStringLiteral("--format")));
    // Guards against the same trap: without a known name in the list, two texts with no quoted
    // names would agree.
    QVERIFY(formats.contains(QStringLiteral("FLAC CD")));
    QCOMPARE(quoted(textOf(manualEntries(page, QStringLiteral("OPTIONS")), QStringLiteral("--format"))), formats);
  }

  // Each row holds one wrong command line and a part of the message it must cause. The option
  // --parallel appears both with "=" and with a separate value, so both spellings are covered.
  void usageErrors_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown format") << QStringList{"--headless", "--format", "OGG"}
                                    << "Unknown format \"OGG\". Valid formats: \"FLAC\", \"ALAC\"";
    QTest::newRow("parallel out of range") << QStringList{"--headless", "--parallel=9"} << "from 1 to 5";
    QTest::newRow("parallel not a number") << QStringList{"--headless", "--parallel", "two"} << "from 1 to 5";
    QTest::newRow("missing value") << QStringList{"--headless", "--dest"} << "--dest needs a value";
    QTest::newRow("unknown option") << QStringList{"--headless", "--fast"} << "Unknown option --fast";
    QTest::newRow("two links") << QStringList{"--headless", "zmb:a1234567", "zmb:b1234567"} << "Only one link";
    QTest::newRow("not a link") << QStringList{"--headless", "https://x"} << "is not a zmb: link";
  }
  void usageErrors() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    QTemporaryDir home;
    const Result r = runProgram(home.path(), args);
    // Wrong usage has its own status, 2, and the message and the usage text go to the error
    // stream, not to standard output.
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(r.err.contains(QStringLiteral("Usage:")));
    // Nothing was started: no profile, no log.
    QVERIFY(logOf(home.path()).isEmpty());
  }

  // A window of the same profile runs: the headless start ends with 4 and
  // leaves it alone.
  void anotherInstanceEndsWith4() {
    QTemporaryDir home;
    QProcess first;
    first.setProcessEnvironment(profileEnv(home.path()));
    first.start(QStringLiteral(HOST_PROGRAM), QStringList{});
    // The second start must wait until the first has registered its services; started earlier, it
    // could become the primary instance itself.
    QVERIFY(
        zd::test::waitUntil([&] { return logOf(home.path()).contains(QStringLiteral("All services registered")); }));
    const Result r = runProgram(home.path(), {QStringLiteral("--headless")});
    QCOMPARE(r.code, 4);
    QVERIFY(r.err.contains(QStringLiteral("Another instance")));
    // The refused start must not have ended the first one.
    QCOMPARE(first.state(), QProcess::Running);
    // On Unix this sends SIGTERM, so the test also needs the first instance to end on that signal
    // within ten seconds.
    first.terminate();
    QVERIFY(first.waitForFinished(10000));
  }
};

// The test itself needs no GUI application, since the windows belong to the child processes.
QTEST_GUILESS_MAIN(TestHeadlessProgram)
#include "test_headless_program.moc"
