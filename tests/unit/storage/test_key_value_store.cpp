/*
 * Checks how zd::KeyValueStore keeps text values in downloader.json: saving in the background,
 * loading, setting damaged files aside and living with other processes that touch the file. A
 * typical test fills a store in a temporary folder, lets saved(), flush() or the destructor bring
 * the changes to disk, then loads a second store from the same folder and compares. LogCapture
 * counts the reports a failure causes. Two tests start the KV_CHILD program, which either writes
 * generations until it is killed or keeps cutting the stored file short; both wait for its "ready"
 * line first.
 */
#include "core/key_value_store.h"

#include "coro_test.h"
#include "log_capture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

using zd::KeyValueStore;

namespace {
// The caller checks the result: a QVERIFY here would only leave this helper.
[[nodiscard]] bool writeFile(const QString& path, const QByteArray& data) {
  // write() may only fill QFile's buffer, so flush() is part of the result: a full disk can show
  // up there first.
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(data) == data.size() && f.flush();
}
}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot it is named after. The temporary folder is declared first in each test and so destroyed
// last: a store's closing flush still finds its folder.
class TestKeyValueStore : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void roundTripInTheBackground() {
    QTemporaryDir dir;
    {
      KeyValueStore store(QStringLiteral("downloader"), dir.path());
      store.load();
      store.write(QStringLiteral("settings"), QStringLiteral("{\"a\":1}"));
      store.write(QStringLiteral("history"), QString::fromUtf8("caf\u00e9 \"quoted\"\n"));
      QVERIFY(!QFile::exists(store.filePath()));  // not written on the spot
      zd::test::runTask(store.saved());
      QVERIFY(QFile::exists(store.filePath()));
      // Masking with the read bits of group and others must leave nothing, so other accounts
      // cannot read the stored values.
      QCOMPARE(QFile(store.filePath()).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
      // The file saved above still holds settings, and nothing waits for a save after this line.
      // The second store can miss the key only if the destructor writes the change.
      store.remove(QStringLiteral("settings"));
    }  // destruction flushes the removal
    KeyValueStore again(QStringLiteral("downloader"), dir.path());
    again.load();
    QCOMPARE(again.read(QStringLiteral("history")),
             std::optional<QString>(QString::fromUtf8("caf\u00e9 \"quoted\"\n")));
    QCOMPARE(again.read(QStringLiteral("settings")), std::nullopt);
  }

  // A hundred deferred writes to one key replace one another before the save, so only the last
  // callback, with i = 99, is called. A count above 1 would mean that replaced values are encoded
  // too.
  void burstOfDeferredWritesEncodesOnce() {
    QTemporaryDir dir;
    KeyValueStore store(QStringLiteral("downloader"), dir.path());
    store.load();
    int encodings = 0;
    for (int i = 0; i < 100; ++i) {
      store.writeDeferred(QStringLiteral("history"), [&encodings, i]() {
        ++encodings;
        return QString::number(i);
      });
    }
    zd::test::runTask(store.saved());
    QCOMPARE(encodings, 1);
    KeyValueStore reader(QStringLiteral("downloader"), dir.path());
    reader.load();
    QCOMPARE(reader.read(QStringLiteral("history")), std::optional<QString>(QStringLiteral("99")));
  }

  void unreadableFileIsKeptAside_data() {
    QTest::addColumn<QByteArray>("content");
    // The length is given because the leading zero byte would otherwise end the literal and leave
    // an empty array.
    QTest::newRow("garbage") << QByteArray("\x00\xff{{not json", 12);
    QTest::newRow("truncated") << QByteArray("{\"settings\":\"{\\\"a\\\"");
    // This row and the next are valid JSON of the wrong shape: the top level must be an object and
    // its values must be strings.
    QTest::newRow("not an object") << QByteArray("[1,2,3]");
    QTest::newRow("value not a text") << QByteArray("{\"settings\":{\"a\":1}}");
    // The damage sits behind 100000 good characters, so load() has to examine a large value to its
    // end. JSON knows no \x escape; in the next row 0xC3 opens a two-byte character that 0x28
    // cannot continue.
    QTest::newRow("bad escape in a large value")
        << QByteArray("{\"history\":\"") + QByteArray(100000, 'a') + QByteArray("\\x\"}");
    QTest::newRow("invalid utf-8 in a large value")
        << QByteArray("{\"history\":\"") + QByteArray(100000, 'a') + QByteArray("\xC3\x28\"}");
  }
  void unreadableFileIsKeptAside() {
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("downloader.json")), content));
    zd::test::LogCapture logs;
    KeyValueStore store(QStringLiteral("downloader"), dir.path());
    store.load();
    QVERIFY(store.keys().isEmpty());
    QCOMPARE(logs.atLevel(zd::Level::severe).size(), 1);
    const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("downloader.json.damaged-*")});
    QCOMPARE(aside.size(), 1);
    QFile kept(dir.filePath(aside.first()));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), content);  // the user's data is not destroyed
  }

  // A large value stays in the loaded file until it changes: read whole or
  // in pieces, kept aside, and written back as it was when another value changes.
  void largeValueReadFromTheFile() {
    QTemporaryDir dir;
    QString large;
    // Every line holds quotes, a backslash, a line break and characters of two, three and four
    // UTF-8 bytes, so escapes and multi-byte characters can fall on any piece boundary. The whole
    // is about 103 kB.
    for (int i = 0; i < 4000; ++i) large += QString::fromUtf8("Kl\u00e4nge \"%1\" \\ \u6708 \U0001F3B5\n").arg(i);
    {
      KeyValueStore store(QStringLiteral("downloader"), dir.path());
      store.write(QStringLiteral("history"), large);
      store.write(QStringLiteral("settings"), QStringLiteral("{}"));
    }
    KeyValueStore store(QStringLiteral("downloader"), dir.path());
    store.load();
    QCOMPARE(store.read(QStringLiteral("history")), std::optional<QString>(large));
    // The pieces are joined as bytes and decoded only at the end, so the check does not depend on
    // where they are split.
    QByteArray pieces;
    int count = 0;
    QVERIFY(store.readPieces(QStringLiteral("history"), [&](std::string_view piece) {
      pieces.append(piece.data(), qsizetype(piece.size()));
      return ++count > 0;
    }));
    QVERIFY(count > 1);
    QCOMPARE(QString::fromUtf8(pieces), large);
    // A callback that returns false stops the reading, and readPieces() reports that as false,
    // just as it does for a key that is not stored.
    QVERIFY(!store.readPieces(QStringLiteral("history"), [](std::string_view) { return false; }));
    QVERIFY(!store.readPieces(QStringLiteral("none"), [](std::string_view) { return true; }));

    // Only settings changes here. The flush has to carry history over from the old file into the
    // new one, which the next store then reads.
    store.write(QStringLiteral("settings"), QStringLiteral("{\"a\":1}"));
    store.flush();
    KeyValueStore again(QStringLiteral("downloader"), dir.path());
    again.load();
    QCOMPARE(again.read(QStringLiteral("history")), std::optional<QString>(large));
    // keepAside() moves the value to a new key and returns that key, so two keys remain: settings
    // and the one set aside.
    const QString aside = again.keepAside(QStringLiteral("history"));
    QCOMPARE(again.read(QStringLiteral("history")), std::nullopt);
    QCOMPARE(again.read(aside), std::optional<QString>(large));
    QCOMPARE(again.keys().size(), 2);

    // From here the value comes from memory instead of the loaded file, and both ways of reading
    // must follow.
    store.write(QStringLiteral("history"), QStringLiteral("short"));
    QCOMPARE(store.read(QStringLiteral("history")), std::optional<QString>(QStringLiteral("short")));
    pieces.clear();
    QVERIFY(store.readPieces(QStringLiteral("history"), [&](std::string_view piece) {
      pieces.append(piece.data(), qsizetype(piece.size()));
      return true;
    }));
    QCOMPARE(pieces, QByteArray("short"));
  }

  // The loaded file cut short by someone else: the value left in it is lost,
  // but nothing crashes and no torn file replaces the stored one.
  void loadedFileCutShort() {
    QTemporaryDir dir;
    {
      KeyValueStore store(QStringLiteral("downloader"), dir.path());
      store.write(QStringLiteral("history"), QString(200000, QLatin1Char('h')));
    }
    zd::test::LogCapture logs;
    KeyValueStore store(QStringLiteral("downloader"), dir.path());
    store.load();
    QFile cut(store.filePath());
    // ReadWrite opens the file without emptying it, so resize() alone decides that 10 bytes
    // remain.
    QVERIFY(cut.open(QIODevice::ReadWrite));
    QVERIFY(cut.resize(10));
    cut.close();
    QCOMPARE(store.read(QStringLiteral("history")), std::nullopt);
    QVERIFY(!store.readPieces(QStringLiteral("history"), [](std::string_view) { return true; }));
    // Saving settings means writing history as well, which can no longer be read in full. The
    // flush must therefore fail as a whole, with one report.
    store.write(QStringLiteral("settings"), QStringLiteral("{}"));
    store.flush();
    QCOMPARE(logs.withMessage(QStringLiteral("Could not save stored data")).size(), 1);
    // The closed QFile looks its size up by path, so a replacement file would show here as a
    // different size.
    QCOMPARE(cut.size(), 10);
  }

  // Another program cuts the file short and writes it again, in place, while
  // it is being loaded: each load takes the whole content or sets the file
  // aside; none reads past the file's end (a mapped file ends in SIGBUS).
  void fileCutShortWhileItIsLoaded() {
    QTemporaryDir dir;
    const QString settings = QStringLiteral("{\"settingsVersion\":1}");
    {
      KeyValueStore store(QStringLiteral("downloader"), dir.path());
      store.write(QStringLiteral("settings"), settings);
      store.write(QStringLiteral("history"), QString(1 << 20, QLatin1Char('h')));
    }
    const QString path = dir.filePath(QStringLiteral("downloader.json"));
    QProcess cutter;
    cutter.start(QStringLiteral(KV_CHILD), {QStringLiteral("--cut"), path});
    QVERIFY(cutter.waitForStarted());
    QVERIFY(cutter.waitForReadyRead(10000));
    int loaded = 0;
    int keptAside = 0;
    QElapsedTimer running;
    running.start();
    // The loop also ends when the cutter stops by itself; the state check after it then fails
    // instead of letting undisturbed loads pass.
    while (running.elapsed() < 1500 && cutter.state() == QProcess::Running) {
      zd::test::LogCapture logs;
      KeyValueStore store(QStringLiteral("downloader"), dir.path());
      store.load();
      if (store.keys().isEmpty()) {
        // Set aside as unreadable: put back for the next load.
        const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("downloader.json.damaged-*")});
        QCOMPARE(aside.size(), 1);
        QCOMPARE(logs.withMessage(QStringLiteral("Stored data could not be read")).size(), 1);
        // The cutter holds an open descriptor and so goes on changing the same file under its new
        // name. Renaming it back puts the next load in front of the moving content again.
        QVERIFY(QFile::rename(dir.filePath(aside.first()), path));
        ++keptAside;
      } else {
        // Only the short value is compared: history may be cut again after loading, as in
        // loadedFileCutShort().
        QCOMPARE(store.read(QStringLiteral("settings")), std::optional<QString>(settings));
        ++loaded;
      }
    }
    QCOMPARE(cutter.state(), QProcess::Running);
    cutter.kill();
    cutter.waitForFinished();
    qInfo("%d loads whole, %d set aside", loaded, keptAside);
    // Without a minimum number of rounds the test could pass having tried hardly anything.
    QVERIFY(loaded + keptAside >= 10);
  }

  void valueKeptAsideStaysStored() {
    QTemporaryDir dir;
    KeyValueStore store(QStringLiteral("downloader"), dir.path());
    store.load();
    store.write(QStringLiteral("history"), QStringLiteral("[broken"));
    const QString key = store.keepAside(QStringLiteral("history"));
    QCOMPARE(store.read(QStringLiteral("history")), std::nullopt);
    QCOMPARE(store.read(key), std::optional<QString>(QStringLiteral("[broken")));
  }

  void unwritableFolderIsReportedOnce() {
    QTemporaryDir dir;
    // A folder cannot be created below a plain file, whatever rights the account running the test
    // has.
    QVERIFY(writeFile(dir.filePath(QStringLiteral("blocker")), "a file where the folder should be"));
    zd::test::LogCapture logs;
    KeyValueStore store(QStringLiteral("downloader"), dir.filePath(QStringLiteral("blocker/sub")));
    store.load();
    store.write(QStringLiteral("a"), QStringLiteral("1"));
    zd::test::runTask(store.saved());
    store.write(QStringLiteral("a"), QStringLiteral("2"));
    zd::test::runTask(store.saved());
    QCOMPARE(store.read(QStringLiteral("a")), std::optional<QString>(QStringLiteral("2")));  // still usable in memory
    QCOMPARE(logs.withMessage(QStringLiteral("Could not save stored data")).size(), 1);
  }

  // A process killed at any moment leaves the old or the new content, never a torn file.
  void killedWriterNeverTearsTheFile() {
    QTemporaryDir dir;
    auto* rng = QRandomGenerator::global();
    qint64 lastGen = 0;
    // The folder is kept between rounds, so each child goes on from the generation the last one
    // left. It flushes its third generation before saying "ready", so the stored number grows from
    // round to round.
    for (int round = 0; round < 12; ++round) {
      QProcess child;
      child.start(QStringLiteral(KV_CHILD), {dir.path()});
      QVERIFY(child.waitForStarted());
      QVERIFY(child.waitForReadyRead(10000));  // "ready": a few generations written
      QTest::qWait(int(rng->bounded(5, 60)));
      child.kill();
      QVERIFY(child.waitForFinished());
      QFile f(dir.filePath(QStringLiteral("downloader.json")));
      QVERIFY(f.open(QIODevice::ReadOnly));
      const QByteArray data = f.readAll();
      nlohmann::json json;
      try {
        json = nlohmann::json::parse(data.toStdString());
      } catch (const std::exception& e) {
        QFAIL(qPrintable(QStringLiteral("torn file in round %1: %2").arg(round).arg(QString::fromUtf8(e.what()))));
      }
      const QString gen = QString::fromStdString(json.at("gen").get<std::string>());
      // For gen 12 the payload must be "12" repeated 40000 times. A file mixing two generations
      // would parse as JSON but fail here.
      QCOMPARE(QString::fromStdString(json.at("payload").get<std::string>()), gen.repeated(40000));
      QVERIFY(gen.toLongLong() >= lastGen);  // never older content than before
      lastGen = gen.toLongLong();
    }
    // Temporary files of killed writes are never read as the store.
    KeyValueStore store(QStringLiteral("downloader"), dir.path());
    store.load();
    QCOMPARE(store.read(QStringLiteral("gen"))->toLongLong(), lastGen);
  }
};

// The tests need an event loop for tasks and processes but no display, so an application without a
// GUI is enough.
QTEST_GUILESS_MAIN(TestKeyValueStore)
#include "test_key_value_store.moc"
