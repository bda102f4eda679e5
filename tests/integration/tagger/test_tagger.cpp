// The tag manager and the tagger program on real files, read back with ffprobe.

#include "audio_fixtures.h"
#include "core/app_objects.h"
#include "core/globals.h"
#include "coro_test.h"
#include "log_capture.h"
#include "services/tag_manager/tag_config_file.h"
#include "services/tag_manager/tag_manager_service_impl.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zd;

namespace {

// The path is set at build time, and QStringLiteral needs the macro to expand to a string literal.
// Tests run this program directly and compare the installed copy with it byte for byte.
const QString kTagger = QStringLiteral(ZD_TAGGER_PROGRAM);

TagValues fullValues() {
  TagValues v;
  v.albumTitle = QStringLiteral("Greatest \"Hits\"");
  v.albumArtist = QStringLiteral("The Band");
  v.artist = QStringLiteral("Singer \"Q\"");
  v.composer = QStringLiteral("Comp \"oser\"");
  v.copyright = QStringLiteral("(C) 2020 Label");
  v.releaseDate = QStringLiteral("2020");
  v.discNumber = QStringLiteral("1");
  v.discTotal = QStringLiteral("2");
  v.genre = QStringLiteral("Jazz");
  v.isrc = QStringLiteral("USABC2000001");
  v.title = QStringLiteral("Suite Prélude (Live)");
  v.trackId = QStringLiteral("987654");
  v.trackNumber = QStringLiteral("7");
  v.trackTotal = QStringLiteral("12");
  v.work = QStringLiteral("Suite \"No. 1\"");
  return v;
}

// Tells a file left alone from one replaced by a new file at the same path, which equal content
// cannot show. A path that cannot be examined gives 0.
ino_t inode(const QString& path) {
  struct stat info {};
  return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// What the tag manager logged, in order.
QStringList messagesOf(const test::LogCapture& logs) {
  QStringList messages;
  // The capture also holds records of other loggers, so they are filtered out here; callers
  // compare the whole list, including its order.
  for (const LogRecord& r : logs.records)
    if (r.loggerName == QStringLiteral("TagManagerService")) messages << r.message;
  return messages;
}

// A file that cannot be opened reads as empty, just like a file without content. Tests about a
// file's absence therefore ask QFileInfo::exists instead.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QVERIFY returns from the function it stands in, so a failed open marks the test as failed but
// the caller still goes on to its next line.
void writeFile(const QString& path, const QByteArray& content) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(content);
}

}  // namespace

// One registry and one service serve all the tests here. A test that changes the support path or
// ZEMBRA_ASSETS_DIR sets it back after use, because the next test works with the same service and
// the same process environment.
class TestTagger : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  QString m_source;  // 24-bit/96 kHz FLAC with an embedded cover
  QString m_cover;
  // Members are destroyed in reverse order of declaration, so the service goes before the registry
  // it was built on. Keep the two in this order.
  std::unique_ptr<Registry> m_registry;
  std::unique_ptr<TagManagerServiceImpl> m_service;

  // The application-support folder the service installs its tagger copy into.
  QString& supportPath() { return m_registry->find<Globals>().appSupportPath; }

  // Empties the folder left by an earlier row or test, then creates it again with any missing
  // parents. Only the last folder of the path is emptied: for "cli/work", files lying directly in
  // "cli" stay.
  QString freshFolder(const QString& name) {
    const QString path = m_dir.filePath(name);
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
  }

 private slots:
  // The order matters: the cover must exist before it is embedded in the source FLAC, and the
  // application objects must be registered before supportPath() can find the Globals.
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    m_cover = m_dir.filePath("cover.jpg");
    m_source = m_dir.filePath("source.flac");
    QVERIFY(test::makeCover(m_cover));
    QVERIFY(test::makeFlac(m_source, 96000, 24, m_cover));
    m_registry = std::make_unique<Registry>();
    registerAppObjects(*m_registry);
    // This writes straight into the Globals. Later tests assign another folder without building a
    // new service and expect the tagger there, so the service must read the path at each use.
    supportPath() = m_dir.filePath("support");
    m_service = std::make_unique<TagManagerServiceImpl>(*m_registry);
  }

  // The expected bytes fix the whole file: twenty keys in a set order, each on its own line, with
  // empty quotes for a value that is missing. The track number appears twice, as track and as
  // tracknumber.
  void configFileContent_data() {
    QTest::addColumn<TagValues>("values");
    QTest::addColumn<QByteArray>("expected");
    // Worked example: in Singer "Q" the space before the quote stays and both quotes turn into
    // spaces, which gives two spaces before Q and one after it.
    QTest::newRow("full") << fullValues()
                          << QByteArray(
                                 "artist=\"Singer  Q \"\n"
                                 "title=\"Suite Prélude (Live)\"\n"
                                 "album=\"Greatest  Hits \"\n"
                                 "year=\"2020\"\n"
                                 "track=\"7\"\n"
                                 "genre=\"Jazz\"\n"
                                 "comment=\"\"\n"
                                 "albumArtist=\"The Band\"\n"
                                 "composer=\"Comp \"oser\"\"\n"
                                 "copyright=\"(C) 2020 Label\"\n"
                                 "discnumber=\"1\"\n"
                                 "disctotal=\"2\"\n"
                                 "encodedby=\"\"\n"
                                 "isrc=\"USABC2000001\"\n"
                                 "license=\"\"\n"
                                 "picture=\"folder.jpg\"\n"
                                 "trackId=\"987654\"\n"
                                 "tracknumber=\"7\"\n"
                                 "tracktotal=\"12\"\n"
                                 "work=\"Suite  No. 1 \"\n");
    TagValues sparse;
    sparse.albumTitle = QStringLiteral("A");
    // A line break inside a value would split its line in the file, so the carriage return and the
    // line feed each become a space: two spaces between the words and one at the end.
    sparse.title = QStringLiteral("Line\r\nbreak\n");
    sparse.trackId = QStringLiteral("1");
    sparse.trackNumber = QStringLiteral("3");
    // A disc total of "0" counts as no total and is written as empty quotes, the same as the
    // values not set at all.
    sparse.discTotal = QStringLiteral("0");
    QTest::newRow("sparse, no disc count, line breaks")
        << sparse
        << QByteArray(
               "artist=\"\"\ntitle=\"Line  break \"\nalbum=\"A\"\nyear=\"\"\ntrack=\"3\"\ngenre=\"\"\n"
               "comment=\"\"\nalbumArtist=\"\"\ncomposer=\"\"\ncopyright=\"\"\ndiscnumber=\"\"\n"
               "disctotal=\"\"\nencodedby=\"\"\nisrc=\"\"\nlicense=\"\"\npicture=\"folder.jpg\"\n"
               "trackId=\"1\"\ntracknumber=\"3\"\ntracktotal=\"\"\nwork=\"\"\n");
  }

  void configFileContent() {
    QFETCH(TagValues, values);
    QFETCH(QByteArray, expected);
    QCOMPARE(tagConfigContent(values), expected);
    // The name takes the track number from the values and only the suffix from the audio file. The
    // full row gives 7.flac.tag, and the sparse row, whose track number is 3, gives 3.flac.tag
    // although the audio name begins with 7.
    QCOMPARE(tagConfigFileName(values, QStringLiteral("7-Intro.flac")), values.trackNumber.value() + ".flac.tag");
  }

  // Every container the conversion produces, tagged through the service and
  // read back by ffprobe.
  void tagsEachContainer_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QStringList>("convertArgs");
    QTest::addColumn<QString>("codec");
    QTest::addColumn<QStringList>("expectedTags");  // key=value as ffprobe shows them

    // The tags that all the containers share. The year of the configuration file comes back under
    // the key date, and the quotes in artist and album have already become spaces.
    const QStringList common{"artist=Singer  Q ", "title=Suite Prélude (Live)", "album=Greatest  Hits ", "date=2020",
                             "genre=Jazz",        "copyright=(C) 2020 Label"};
    // For the containers that show number and total joined as 7/12 and 1/2. FLAC keeps them as
    // separate tags, so its row lists its own set instead of using this one.
    const QStringList rich =
        common + QStringList{"album_artist=The Band", "composer=Comp \"oser\"", "track=7/12", "disc=1/2",
                             "work=Suite  No. 1 ",    "zembra_track_id=987654"};
    QTest::newRow("FLAC") << "7-Intro.flac" << QStringList{} << "flac"
                          << common + QStringList{"album_artist=The Band",
                                                  "composer=Comp \"oser\"",
                                                  "track=7",
                                                  "tracktotal=12",
                                                  "disc=1",
                                                  "disctotal=2",
                                                  "isrc=USABC2000001",
                                                  "work=Suite  No. 1 ",
                                                  "zembra_track_id=987654"};
    // MP3 and AIFF carry ID3 tags, whose frame for the ISRC is TSRC, hence the key tsrc; the FLAC
    // and M4A rows expect isrc.
    QTest::newRow("MP3") << "7-Intro.mp3" << QStringList{"-b:a", "320k"} << "mp3"
                         << rich + QStringList{"tsrc=USABC2000001"};
    // The video stream here is the cover picture embedded in the source; "-c:v copy" carries it
    // over without encoding it again.
    QTest::newRow("M4A ALAC") << "7-Intro.m4a" << QStringList{"-c:v", "copy", "-c:a", "alac"} << "alac"
                              << rich + QStringList{"isrc=USABC2000001"};
    QTest::newRow("M4A AAC") << "7-Intro.m4a" << QStringList{"-b:a", "320k", "-c:v", "copy", "-c:a", "aac"} << "aac"
                             << rich + QStringList{"isrc=USABC2000001"};
    QTest::newRow("AIFF") << "7-Intro.aif" << QStringList{"-c:a", "pcm_s24be"} << "pcm_s24be"
                          << rich + QStringList{"tsrc=USABC2000001"};
    // ffprobe shows the RIFF INFO chunk of a WAV file (the ID3 chunk gives the cover).
    QTest::newRow("WAV") << "7-Intro.wav" << QStringList{"-c:a", "pcm_s24le"} << "pcm_s24le"
                         << common + QStringList{"track=7"};
  }

  void tagsEachContainer() {
    QFETCH(QString, fileName);
    QFETCH(QStringList, convertArgs);
    QFETCH(QString, codec);
    QFETCH(QStringList, expectedTags);
    // The two M4A rows share a file name, so the folder is named after the row: "M4A ALAC" becomes
    // M4A_ALAC.
    const QString folder = freshFolder(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'));
    const QString audio = folder + "/" + fileName;
    // ffmpeg applies options to the file that follows them, so the conversion arguments must stand
    // between the input and the output.
    QVERIFY(test::ffmpeg(QStringList{"-i", m_source} + convertArgs + QStringList{audio}));

    test::LogCapture logs;
    QVERIFY(test::runTask(m_service->writeTags(audio, m_cover, fullValues())));

    const test::Probe probe = test::ffprobe(audio);
    QVERIFY(probe.ok);
    QCOMPARE(probe.codec, codec);
    QVERIFY2(probe.hasCover, "no front cover");
    for (const QString& kv : expectedTags) {
      const QString key = kv.section('=', 0, 0);
      // Takes all that follows the first equals sign, so a value that contains one itself would be
      // kept whole.
      const QString value = kv.section('=', 1);
      QVERIFY2(probe.tags.value(key) == value,
               qPrintable(key + ": expected \"" + value + "\", read \"" + probe.tags.value(key) + "\""));
    }
    // The service puts the cover beside the audio under the name the configuration file gives as
    // picture, and the bytes must be unchanged.
    QCOMPARE(readAll(folder + "/folder.jpg"), readAll(m_cover));
    QVERIFY2(!QFileInfo::exists(folder + "/7." + QFileInfo(fileName).suffix() + ".tag"), "configuration file left");
    QVERIFY(!logs.withMessage("Process terminated correctly").isEmpty());
    QVERIFY(logs.atLevel(Level::severe).isEmpty());
  }

  // The audio is named 3.flac while the values say track 7, so the configuration file to look for
  // is 7.flac.tag and not 3.flac.tag.
  void withoutCoverAndLeftoverConfig() {
    const QString folder = freshFolder("nocover");
    const QString audio = folder + "/3.flac";
    QVERIFY(test::makeFlac(audio, 44100, 16));
    // A leftover configuration file of an earlier run is replaced, not appended to.
    writeFile(folder + "/7.flac.tag", "garbage without quotes\n");
    // The planted line has no quotes, which the tagger refuses with exit code 3 (see
    // taggerErrorExits). If any of it survived, this call would fail.
    QVERIFY(test::runTask(m_service->writeTags(audio, std::nullopt, fullValues())));
    QVERIFY(!QFileInfo::exists(folder + "/folder.jpg"));
    QVERIFY(!QFileInfo::exists(folder + "/7.flac.tag"));
    const test::Probe probe = test::ffprobe(audio);
    QCOMPARE(probe.tags.value("artist"), QStringLiteral("Singer  Q "));
    QVERIFY(!probe.hasCover);
  }

  // Each case has a scope of its own, so that its LogCapture sees that case alone and the count of
  // severe records stays exact.
  void failures() {
    const QString folder = freshFolder("failures");
    const QString audio = folder + "/1.flac";
    QVERIFY(test::makeFlac(audio, 44100, 16));
    {
      // Missing cover: the tagger does not run and nothing is left behind.
      test::LogCapture logs;
      QVERIFY(!test::runTask(m_service->writeTags(audio, folder + "/missing.jpg", fullValues())));
      QVERIFY(logs.withMessage("Starting tagger").isEmpty());
      QCOMPARE(logs.atLevel(Level::severe).size(), 1);
      QVERIFY(!QFileInfo::exists(folder + "/7.flac.tag"));
    }
    {
      // The tagger fails on a file that is not audio: its message is logged.
      writeFile(folder + "/bad.flac", "not audio");
      test::LogCapture logs;
      QVERIFY(!test::runTask(m_service->writeTags(folder + "/bad.flac", std::nullopt, fullValues())));
      const auto severe = logs.atLevel(Level::severe);
      QCOMPARE(severe.size(), 1);
      // The name of the tagger program in the record shows that the failure reported is the
      // tagger's and not one met before it was started.
      QVERIFY2(severe.first().message.contains("id3-tag-cli"), qPrintable(severe.first().message));
      QVERIFY(!QFileInfo::exists(folder + "/7.flac.tag"));
    }
  }

  // The first three cases build on each other in one support folder: a first install, then the
  // same tagger found in place, then a different one replaced. Reordering them changes what each
  // finds there.
  void installsAndRefreshesTagger() {
    const QString support = m_dir.filePath("support-install");
    const QString path = support + "/tagger";
    supportPath() = support;
    {
      // Made executable through the file API: no "chmod" is looked up on PATH.
      const QByteArray pathVariable = qgetenv("PATH");
      // PATH leads to a folder that does not exist for this one call. It is put back before the
      // checks, since a failing check leaves the function at once.
      qputenv("PATH", m_dir.filePath("no-programs").toUtf8());
      test::LogCapture logs;
      const QString installed = test::runTask(m_service->getExecutablePath());
      qputenv("PATH", pathVariable);
      QCOMPARE(installed, path);
      QVERIFY(QFileInfo(path).isExecutable());
      QCOMPARE(readAll(path), readAll(kTagger));
      // The complete list in order: an additional step or a missing one fails here, as does a
      // change in the wording of a message.
      QCOMPARE(messagesOf(logs),
               (QStringList{"Loading asset", "Creating buffer", "Creating support dir", "Installing tagger in " + path,
                            "Tagger installed", "Making tagger executable"}));
    }
    {
      // The same tagger in place: left as it is.
      const ino_t before = inode(path);
      test::LogCapture logs;
      QCOMPARE(test::runTask(m_service->getExecutablePath()), path);
      QCOMPARE(messagesOf(logs), (QStringList{"Loading asset", "Creating buffer", "Tagger exists"}));
      // Equal content would not prove that nothing was written; an unchanged inode shows that no
      // new file was put in its place.
      QCOMPARE(inode(path), before);
    }
    {
      // The tagger of an earlier version (here one that writes nothing) is
      // replaced by the application's before it tags anything.
      writeFile(path, "#!/bin/sh\nexit 0\n");
      QVERIFY(QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner));
      const QString folder = freshFolder("refreshed");
      QVERIFY(test::makeFlac(folder + "/1.flac", 44100, 16));
      test::LogCapture logs;
      QVERIFY(test::runTask(m_service->writeTags(folder + "/1.flac", std::nullopt, fullValues())));
      QVERIFY(!logs.withMessage("Replacing the tagger in " + path).isEmpty());
      QCOMPARE(readAll(path), readAll(kTagger));
      QVERIFY(QFileInfo(path).isExecutable());
      QCOMPARE(test::ffprobe(folder + "/1.flac").tags.value("title"), QStringLiteral("Suite Prélude (Live)"));
    }
    {
      // No asset: "ERROR", and tagging gives up without running anything.
      supportPath() = m_dir.filePath("support-missing");
      qputenv("ZEMBRA_ASSETS_DIR", m_dir.filePath("no-assets").toUtf8());
      test::LogCapture logs;
      const QString folder = freshFolder("noasset");
      QVERIFY(test::makeFlac(folder + "/1.flac", 44100, 16));
      // The result is kept and checked only after the variable is unset, so a failure cannot leave
      // the missing asset folder set for later tests.
      const bool ok = test::runTask(m_service->writeTags(folder + "/1.flac", std::nullopt, fullValues()));
      qunsetenv("ZEMBRA_ASSETS_DIR");
      QVERIFY(!ok);
      QVERIFY(!logs.withMessage("Tagger not found at ERROR, aborting tag").isEmpty());
    }
    supportPath() = m_dir.filePath("support");
  }

  // The tagger's file work is done off the GUI thread: while the asset is
  // being read (here a pipe whose writer waits for the event loop to turn),
  // the event loop goes on.
  void installDoesNotBlockTheEventLoop() {
    const QString assets = m_dir.filePath("fifo-assets");
    // mkfifo fails when the path exists, so what an earlier run left has to go first.
    QDir(assets).removeRecursively();
    QVERIFY(QDir().mkpath(assets + "/tools"));
    const QByteArray fifo = QFile::encodeName(assets + "/tools/id3-tag-cli");
    QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
    qputenv("ZEMBRA_ASSETS_DIR", assets.toUtf8());
    supportPath() = m_dir.filePath("support-fifo");

    // Both threads use these two flags while running, so they are atomic. The two plain variables
    // below are written by the writer and read here only after join().
    std::atomic<bool> readerOpened = false;
    std::atomic<bool> loopTurned = false;
    bool turnedBeforeWrite = false;
    ssize_t written = -1;
    const QByteArray tagger = readAll(kTagger);
    std::thread writer([&]() {
      const int fd = ::open(fifo.constData(), O_WRONLY);  // returns once the tag manager opens the pipe
      readerOpened = true;
      // Limits the wait to five seconds, so that a blocked event loop makes the test fail rather
      // than hang.
      QDeadlineTimer deadline(5000);
      while (!loopTurned && !deadline.hasExpired()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      turnedBeforeWrite = loopTurned;
      if (fd >= 0) {
        // The reader sees the end of the data only when the writer closes the pipe, which is why
        // the close follows the write directly.
        written = ::write(fd, tagger.constData(), size_t(tagger.size()));
        ::close(fd);
      }
    });
    QTimer tick;
    tick.setInterval(1);
    connect(&tick, &QTimer::timeout, this, [&]() {
      // A tick before the pipe was opened proves nothing, so only ticks after that count.
      if (readerOpened) loopTurned = true;
    });
    tick.start();
    const QString path = test::runTask(m_service->getExecutablePath());
    // Join before any check: a failing check returns, and destroying a thread that is still
    // joinable ends the whole process.
    writer.join();
    qunsetenv("ZEMBRA_ASSETS_DIR");
    supportPath() = m_dir.filePath("support");
    QVERIFY(turnedBeforeWrite);
    QCOMPARE(written, ssize_t(tagger.size()));
    QCOMPARE(readAll(path), tagger);
  }

  // Taggings of one folder never overlap; taggings of different folders may.
  void serialisedPerFolder() {
    const QString assets = m_dir.filePath("slow-assets");
    QDir().mkpath(assets + "/tools");
    const QString journal = m_dir.filePath("journal.txt");
    // This script takes the tagger's place and writes a start line and an end line, 0.3 seconds
    // apart, to the journal. The third argument is the audio file, after --config and its file
    // name, and the current folder gives A or B. One arg() call fills in every %1.
    writeFile(assets + "/tools/id3-tag-cli",
              QStringLiteral("#!/bin/sh\necho \"start $(basename \"$PWD\") $3\" >> '%1'\nsleep 0.3\n"
                             "echo \"end $(basename \"$PWD\") $3\" >> '%1'\n")
                  .arg(journal)
                  .toUtf8());
    qputenv("ZEMBRA_ASSETS_DIR", assets.toUtf8());
    // A support folder of its own makes the service install the script instead of finding the real
    // tagger in place.
    supportPath() = m_dir.filePath("support-slow");

    const QString a = freshFolder("A");
    const QString b = freshFolder("B");
    for (const QString& f : {a + "/x.flac", a + "/y.flac", b + "/z.flac"}) writeFile(f, "x");
    // The same track number and extension: the same configuration file name.
    auto t1 = m_service->writeTags(a + "/x.flac", m_cover, fullValues());
    // All three calls are made before the first is waited for, so the taggings are under way
    // together and have the chance to overlap.
    auto t2 = m_service->writeTags(a + "/y.flac", m_cover, fullValues());
    auto t3 = m_service->writeTags(b + "/z.flac", m_cover, fullValues());
    QVERIFY(test::runTask(std::move(t1)));
    QVERIFY(test::runTask(std::move(t2)));
    QVERIFY(test::runTask(std::move(t3)));
    qunsetenv("ZEMBRA_ASSETS_DIR");
    supportPath() = m_dir.filePath("support");

    const QStringList lines = QString::fromUtf8(readAll(journal)).split('\n', Qt::SkipEmptyParts);
    // Three taggings with two lines each.
    QCOMPARE(lines.size(), 6);
    const int startX = int(lines.indexOf("start A x.flac")), endX = int(lines.indexOf("end A x.flac"));
    const int startY = int(lines.indexOf("start A y.flac")), endY = int(lines.indexOf("end A y.flac"));
    // Positions in the journal stand for time. With start x, start z, end x, start y, end z, end
    // y, the end of x is at 2 and the start of y at 3, so folder A passes; z starts at 1, before
    // the last end of A at 5, so folder B passes too.
    QVERIFY2(endX < startY || endY < startX, qPrintable(lines.join(" | ")));
    // Folder B started before folder A was done: it did not wait (the order
    // of the journal, not a time, which a loaded machine stretches).
    QVERIFY2(lines.indexOf("start B z.flac") < std::max(endX, endY), qPrintable(lines.join(" | ")));
  }

  // The exit code names the stage that failed: 2 for the arguments, 3 for the configuration file,
  // 4 for the audio and 5 for the picture. 0 means that the tags were written.
  void taggerErrorExits_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<int>("exitCode");
    const QByteArray good = "title=\"T\"\npicture=\"folder.jpg\"\n";
    QTest::newRow("no arguments") << QStringList{} << good << 2;
    QTest::newRow("wrong option") << QStringList{"--conf", "c.tag", "a.flac"} << good << 2;
    QTest::newRow("missing configuration") << QStringList{"--config", "none.tag", "a.flac"} << good << 3;
    QTest::newRow("line without quotes") << QStringList{"--config", "c.tag", "a.flac"} << QByteArray("title=T\n") << 3;
    QTest::newRow("line without key") << QStringList{"--config", "c.tag", "a.flac"} << QByteArray("=\"T\"\n") << 3;
    QTest::newRow("missing audio") << QStringList{"--config", "c.tag", "none.flac"} << good << 4;
    QTest::newRow("unsupported audio") << QStringList{"--config", "c.tag", "a.txt"} << good << 4;
    QTest::newRow("not audio") << QStringList{"--config", "c.tag", "bad.flac"} << good << 4;
    QTest::newRow("picture outside") << QStringList{"--config", "c.tag", "a.flac"}
                                     << QByteArray("picture=\"../outside.jpg\"\n") << 5;
    // The cover is a real image, so its location alone can be the reason for the refusal.
    QTest::newRow("absolute picture") << QStringList{"--config", "c.tag", "a.flac"}
                                      << QByteArray("picture=\"" + m_cover.toUtf8() + "\"\n") << 5;
    // The link lies in the working folder but its target does not, so the tagger must judge where
    // the path finally leads and not just its text.
    QTest::newRow("picture link leading outside")
        << QStringList{"--config", "c.tag", "a.flac"} << QByteArray("picture=\"link.jpg\"\n") << 5;
    // The configuration file itself serves as the picture: it exists and lies in the right folder,
    // but holds no image.
    QTest::newRow("picture not an image")
        << QStringList{"--config", "c.tag", "a.flac"} << QByteArray("picture=\"c.tag\"\n") << 5;
    // The value runs from the first quote of the line to the last, so the inner quotes stay and
    // the title is Say "hi". The unknown key foo is passed over without an error.
    QTest::newRow("quotes inside values, unknown keys")
        << QStringList{"--config", "c.tag", "a.flac"} << QByteArray("title=\"Say \"hi\"\"\nfoo=\"bar\"\n") << 0;
  }

  void taggerErrorExits() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, config);
    QFETCH(int, exitCode);
    const QString work = freshFolder("cli/work");
    // QFile::copy does not overwrite and returns false when the target exists. From the second row
    // on the file is already there, because only the work folder is emptied, and the second half
    // of the condition accepts that.
    QVERIFY(QFile::copy(m_cover, m_dir.filePath("cli/outside.jpg")) ||
            QFileInfo::exists(m_dir.filePath("cli/outside.jpg")));
    QVERIFY(QFile::link(m_dir.filePath("cli/outside.jpg"), work + "/link.jpg"));
    QVERIFY(test::makeFlac(work + "/a.flac", 44100, 16));
    writeFile(work + "/a.txt", "text");
    writeFile(work + "/bad.flac", "not audio");
    writeFile(work + "/c.tag", config);
    // Kept so that a failed run can be shown to have left the audio file untouched, byte for byte.
    const QByteArray before = readAll(work + "/a.flac");

    const test::ProgramRun run = test::runProgram(kTagger, args, work);
    QCOMPARE(run.exitCode, exitCode);
    if (exitCode == 0) {
      QCOMPARE(test::ffprobe(work + "/a.flac").tags.value("title"), QStringLiteral("Say \"hi\""));
      return;
    }
    const QStringList errorLines = QString::fromUtf8(run.standardError).split('\n', Qt::SkipEmptyParts);
    // A failure must be reported in exactly one line on standard error, whatever its stage.
    QCOMPARE(errorLines.size(), 1);
    QCOMPARE(readAll(work + "/a.flac"), before);
  }
};

// Runs the tests under a QCoreApplication, which gives the tasks and timers an event loop without
// needing a display.
QTEST_GUILESS_MAIN(TestTagger)
#include "test_tagger.moc"
