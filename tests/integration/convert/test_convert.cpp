// Conversion: the ffmpeg argument lists, the queue, the bypass copy and real
// ffmpeg runs read back with ffprobe.

#include "audio_fixtures.h"
#include "common/qt_plugins.h"
#include "core/app_objects.h"
#include "core/globals.h"
#include "core/process.h"
#include "coro_test.h"
#include "log_capture.h"
#include "model/product_model.h"
#include "platform/plugin_registry.h"
#include "services/audio_convert/audio_convert_service_impl.h"
#include "services/tag_manager/tag_manager_service_impl.h"
#include "slow_share.h"
#include "test_script.h"

#include <QCoroTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace zd;
using namespace std::chrono_literals;

// Runs AudioConvertServiceImpl under QtTest and checks three kinds of evidence: the ffmpeg
// arguments it asks for, the messages it logs and the files it leaves on disk. The runner is taken
// from the process-wide PluginRegistry. By default that is a fake that records its calls, and some
// tests register host::QtFfmpegRunner instead, around real ffmpeg or a shell script. Before each
// test function or data row a new fake, registry and service are set up, in that order, and the
// service is dropped afterwards. The temporary folder is shared by the whole run, so tests keep
// apart by using subfolders. The metatype lets an optional bit depth be a column of test data.
Q_DECLARE_METATYPE(std::optional<int>)

namespace {

// Records each run; writes the output file when it "succeeds".
class FakeFfmpegRunner : public platform::FfmpegRunner {
 public:
  // One entry per call in call order; timeLimits grows in step, so the same index in both lists is
  // the same run.
  QList<QStringList> runs;
  QList<std::optional<std::chrono::milliseconds>> timeLimits;
  int exitCode = 0;
  bool writeOutput = true;
  // At zero, execute() finishes without suspending. The service's queue test sets 30 ms so that
  // later jobs are added while a run is still pending.
  std::chrono::milliseconds duration{0};
  int running = 0;
  // The highest number of runs under way at once. The count rises before the wait and falls after
  // it, so two overlapping runs would leave 2 here.
  int maxRunning = 0;

  // The call is recorded before the coroutine first suspends. The arguments come in by value
  // because they are read again after the wait, when a reference to the caller's list could be
  // dangling.
  QCoro::Task<platform::ProcessResult> execute(QStringList arguments,
                                               std::optional<std::chrono::milliseconds> timeLimit) override {
    runs.append(arguments);
    timeLimits.append(timeLimit);
    maxRunning = std::max(maxRunning, ++running);
    if (duration.count() > 0) co_await QCoro::sleepFor(duration);
    QFile out(arguments.last().mid(5));  // after "file:"
    // Does not look at exitCode: a run that "fails" still leaves its output behind, which is what
    // the test of half-written files needs. With writeOutput off the file is not even opened, so
    // none is created.
    if (writeOutput && out.open(QIODevice::WriteOnly)) out.write("partial or whole");
    --running;
    platform::ProcessResult r;
    r.started = true;
    r.exitCode = exitCode;
    r.standardError = "line one\nInvalid data found when processing input\n";
    co_return r;
  }
  QString programPath() const override { return QStringLiteral("/usr/bin/ffmpeg"); }
};

// The caller checks the result: a QVERIFY here would only leave this helper.
[[nodiscard]] bool writeFile(const QString& path, const QByteArray& content) {
  QFile f(path);
  // The byte count and the flush are part of the result, so a short write or a full disk gives
  // false instead of a truncated fixture.
  return QDir().mkpath(QFileInfo(path).absolutePath()) && f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
         f.write(content) == content.size() && f.flush();
}

// A file that is missing or cannot be opened gives the same empty array as an empty file, so
// comparing with empty content would not prove that the file exists.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

ConvertSource source(const QString& folder, const QString& format, std::optional<int> bitDepth,
                     const QString& fileName = QStringLiteral("7-Intro.flac")) {
  ConvertSource s;
  s.downloadFullPath = folder + "/original/" + fileName;
  s.outputFullPath = folder + "/2/" + fileName;
  s.extension = "." + QFileInfo(fileName).suffix();
  s.selectedFormat = format;
  s.bitDepth = bitDepth;
  s.quality = QStringLiteral("24Bit - 96kHz");
  s.trackId = QStringLiteral("42");
  return s;
}

}  // namespace

class TestConvert : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  // Declared before the service, which is built from it: members are destroyed in reverse order,
  // so the service goes first.
  std::unique_ptr<Registry> m_registry;
  std::unique_ptr<AudioConvertServiceImpl> m_service;
  std::shared_ptr<FakeFfmpegRunner> m_fake;

  void useRunner(std::shared_ptr<platform::FfmpegRunner> runner) {
    platform::PluginRegistry::instance().registerPlugin(std::move(runner));
  }

  // A stand-in for ffmpeg: a shell script of the test.
  QString script(const QString& name, const QByteArray& body) { return test::writeScript(m_dir.filePath(name), body); }

 private slots:
  // The runner is registered before onInit(), which already logs an error when ffmpeg cannot be
  // found. Tests that call useRunner() later keep this service, and so rely on each conversion
  // using the runner registered at that moment.
  void init() {
    m_fake = std::make_shared<FakeFfmpegRunner>();
    useRunner(m_fake);
    m_registry = std::make_unique<Registry>();
    registerAppObjects(*m_registry);
    m_service = std::make_unique<AudioConvertServiceImpl>(*m_registry);
    test::runTask(m_service->onInit());
  }

  void cleanup() {
    // The old registry stays until the next init() replaces it. Dropping the service here means
    // that the replacement never pulls a registry from under a living service.
    m_service.reset();
    platform::PluginRegistry::instance().clear();
  }

  // The order is checked as well as the content. Names are unique and serve as keys for byName(),
  // while the labels of the CD variants repeat those of the plain formats.
  void formatTable() {
    const QList<AudioFormat> formats = AudioFormat::getAudioFormats();
    QStringList names, labels, extensions;
    for (const AudioFormat& f : formats) {
      names << f.name;
      labels << f.label;
      extensions << f.fileExtension;
      QCOMPARE(f.bitrate.has_value(), f.name == "MP3" || f.name == "AAC");
    }
    QCOMPARE(names,
             (QStringList{"FLAC", "ALAC", "AIFF", "WAV", "FLAC CD", "ALAC CD", "AIFF CD", "WAV CD", "MP3", "AAC"}));
    QCOMPARE(labels, (QStringList{"FLAC", "ALAC", "AIFF", "WAV", "FLAC", "ALAC", "AIFF", "WAV", "MP3", "AAC"}));
    QCOMPARE(extensions, (QStringList{"flac", "m4a", "aif", "wav", "flac", "m4a", "aif", "wav", "mp3", "m4a"}));
    QCOMPARE(AudioFormat::byName("MP3")->bitrate, std::optional<int>(320));
    QVERIFY(!AudioFormat::byName("OGG"));
  }

  void argumentLists_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<std::optional<int>>("bitDepth");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QStringList>("options");  // between "-y" and the output path
    QTest::addColumn<QString>("outputName");
    // Typed as optionals because QtTest compares the type of each streamed value with its column;
    // a bare 24 would arrive as an int and not match.
    const std::optional<int> b24 = 24, b16 = 16;
    QTest::newRow("FLAC") << "FLAC" << b24 << "7-Intro.flac" << QStringList{} << "7-Intro.flac";
    QTest::newRow("ALAC") << "ALAC" << b24 << "7-Intro.flac" << QStringList{"-c:v", "copy", "-c:a", "alac"}
                          << "7-Intro.m4a";
    // A 24-bit source needs the codec named, since ffmpeg's default for AIFF and WAV is 16-bit
    // PCM. For the same reason the 16-bit rows expect no options at all.
    QTest::newRow("AIFF 24-bit") << "AIFF" << b24 << "7-Intro.flac" << QStringList{"-c:a", "pcm_s24be"}
                                 << "7-Intro.aif";
    QTest::newRow("AIFF 16-bit") << "AIFF" << b16 << "7-Intro.flac" << QStringList{} << "7-Intro.aif";
    QTest::newRow("WAV 24-bit") << "WAV" << b24 << "7-Intro.flac" << QStringList{"-c:a", "pcm_s24le", "-ar", "0"}
                                << "7-Intro.wav";
    QTest::newRow("WAV 16-bit") << "WAV" << b16 << "7-Intro.flac" << QStringList{} << "7-Intro.wav";
    // An unknown depth is handled like 16 bits: the codec is left to ffmpeg.
    QTest::newRow("WAV no depth") << "WAV" << std::optional<int>() << "7-Intro.flac" << QStringList{} << "7-Intro.wav";
    QTest::newRow("FLAC CD") << "FLAC CD" << b24 << "7-Intro.flac"
                             << QStringList{"-c:a", "flac", "-sample_fmt", "s16", "-ar", "44100"} << "7-Intro.flac";
    // ffmpeg's ALAC encoder takes planar samples, hence s16p here where the other CD formats that
    // name a sample format use s16.
    QTest::newRow("ALAC CD") << "ALAC CD" << b24 << "7-Intro.flac"
                             << QStringList{"-c:v", "copy", "-c:a", "alac", "-sample_fmt", "s16p", "-ar", "44100"}
                             << "7-Intro.m4a";
    QTest::newRow("AIFF CD") << "AIFF CD" << b24 << "7-Intro.flac"
                             << QStringList{"-c:a", "pcm_s16be", "-sample_fmt", "s16", "-ar", "44100"} << "7-Intro.aif";
    QTest::newRow("WAV CD") << "WAV CD" << b24 << "7-Intro.flac" << QStringList{"-c:a", "pcm_s16le", "-ar", "44100"}
                            << "7-Intro.wav";
    QTest::newRow("MP3") << "MP3" << b24 << "7-Intro.flac" << QStringList{"-b:a", "320k"} << "7-Intro.mp3";
    QTest::newRow("AAC") << "AAC" << b24 << "7-Intro.flac" << QStringList{"-b:a", "320k", "-c:v", "copy", "-c:a", "aac"}
                         << "7-Intro.m4a";
    // The arguments go out as a list and not as a shell command, so the name must arrive without
    // any quoting or escaping.
    QTest::newRow("quotes, apostrophes, spaces") << "MP3" << b16 << "7-Don't \"say\" $(no) `x`.flac"
                                                 << QStringList{"-b:a", "320k"} << "7-Don't \"say\" $(no) `x`.mp3";
    QTest::newRow("only the trailing extension")
        << "ALAC" << b16 << "a.flac.b.flac" << QStringList{"-c:v", "copy", "-c:a", "alac"} << "a.flac.b.m4a";
  }

  void argumentLists() {
    QFETCH(QString, format);
    QFETCH(std::optional<int>, bitDepth);
    QFETCH(QString, fileName);
    QFETCH(QStringList, options);
    QFETCH(QString, outputName);
    // The folder names hold the source extension too; they must stay as they are.
    const QString folder = m_dir.filePath("Live.flac/Disc .flac");
    // The source file does not exist in this test. The fake never reads it, and the service must
    // still build the command and give the output path.
    const ConvertSource s = source(folder, format, bitDepth, fileName);
    const auto output = test::runTask(m_service->convertSource(s, true));
    // Must come before first(): a failed QCOMPARE leaves the function, whereas first() on an empty
    // list is undefined.
    QCOMPARE(m_fake->runs.size(), 1);
    // Both files through the file protocol, and the input allowed no other.
    const QStringList expected =
        QStringList{"-protocol_whitelist", "file", "-i", "file:" + *s.downloadFullPath, "-loglevel", "info", "-y"} +
        options + QStringList{"file:" + folder + "/2/" + outputName};
    // Compared as a whole because position matters to ffmpeg: options before -i apply to the
    // input, those after it to the output. The whitelist would not restrict the input if it moved
    // behind -i.
    QCOMPARE(m_fake->runs.first(), expected);
    QCOMPARE(output, std::optional<QString>(folder + "/2/" + outputName));
  }

  // Each block has its own LogCapture, so the counts and the checks for absent messages concern
  // that one case only.
  void failuresAreReportedNotThrown() {
    const QString folder = m_dir.filePath("fail");
    {
      test::LogCapture logs;
      // OGG is not in the format table, so the conversion must end before the runner is called.
      ConvertSource s = source(folder, "OGG", 24);
      s.isrc = QStringLiteral("USX");
      QCOMPARE(test::runTask(m_service->convertSource(s, true)), std::nullopt);
      QVERIFY(m_fake->runs.isEmpty());
      QVERIFY(!logs.withMessage("Download step: Converting, stepStatus: Failed, itemFormat: OGG,itemQuality: "
                                "24Bit - 96kHz, itemID: 42, itemISRC: USX")
                   .isEmpty());
      QCOMPARE(logs.atLevel(Level::severe).size(), 1);
    }
    {
      // No download path: nothing to do, nothing reported.
      test::LogCapture logs;
      ConvertSource s = source(folder, "FLAC", 24);
      s.downloadFullPath.reset();
      QCOMPARE(test::runTask(m_service->convertSource(s, true)), std::nullopt);
      QVERIFY(logs.withMessage("Download step").isEmpty());
      QVERIFY(logs.atLevel(Level::severe).isEmpty());
    }
    {
      // ffmpeg fails: the path is still given, but no half-written file is.
      m_fake->exitCode = 1;
      test::LogCapture logs;
      // The fake has written its output despite exit code 1, so the file missing below means that
      // the service removed it. The step is not logged as failed here, although ffmpeg's own error
      // text is.
      const auto out = test::runTask(m_service->convertSource(source(folder, "MP3", 24), true));
      QCOMPARE(out, std::optional<QString>(folder + "/2/7-Intro.mp3"));
      QVERIFY(!QFileInfo::exists(*out));
      QVERIFY(!logs.withMessage("Invalid data found when processing input").isEmpty());
      QVERIFY(logs.withMessage("stepStatus: Failed").isEmpty());
    }
  }

  void missingFfmpeg() {
    useRunner(std::make_shared<host::QtFfmpegRunner>(m_dir.filePath("no-such-ffmpeg")));
    test::LogCapture logs;
    // A second service, so that onInit() runs with the missing program in place; the one from
    // init() started with the fake.
    AudioConvertServiceImpl service(*m_registry);
    test::runTask(service.onInit());
    QCOMPARE(test::runTask(service.convertSource(source(m_dir.filePath("noff"), "MP3", 16), true)), std::nullopt);
    QVERIFY(!logs.withMessage("stepStatus: Failed").isEmpty());
    QCOMPARE(logs.atLevel(Level::severe).size(), 2);  // at start and for the conversion

    // With no runner registered at all, the conversion must still end with an empty result.
    platform::PluginRegistry::instance().clear();
    QCOMPARE(test::runTask(service.convertSource(source(m_dir.filePath("noff"), "MP3", 16), true)), std::nullopt);
  }

  // The time limit of a run comes from the track's length: the FLAC's own, or
  // what the file's size would last at a low bitrate; never below the floor.
  void timeLimitFromTheTrackLength_data() {
    QTest::addColumn<QString>("content");
    QTest::addColumn<qint64>("limitMs");
    // Floor 1 s, ten times the length.
    QTest::newRow("FLAC of 3 s") << "flac" << qint64(30000);
    // 80,000 bytes are 640,000 bits, which last 5 s at 128,000 bit/s; times the factor of 10 that
    // is 50,000 ms. The empty file gives a length of 0 and so falls back to the floor of 1,000 ms.
    QTest::newRow("other, 80,000 bytes: 5 s at 128 kbit/s") << "other" << qint64(50000);
    QTest::newRow("empty: the floor") << "empty" << qint64(1000);
  }
  void timeLimitFromTheTrackLength() {
    QFETCH(QString, content);
    QFETCH(qint64, limitMs);
    const ConvertSource s = source(m_dir.filePath("limit-" + content), "MP3", 16);
    if (content == "flac") {
      QVERIFY(QDir().mkpath(QFileInfo(*s.downloadFullPath).absolutePath()));
      QVERIFY(test::makeFlac(*s.downloadFullPath, 44100, 16, {}, 3));
    } else {
      // These files keep the .flac name but hold only the letter a, so the length has to come from
      // what the file contains and not from its extension.
      QVERIFY(writeFile(*s.downloadFullPath, QByteArray(content == "other" ? 80000 : 0, 'a')));
    }
    m_service->setTimeLimit({1s, 10});
    test::runTask(m_service->convertSource(s, true));
    QCOMPARE(m_fake->timeLimits.size(), 1);
    QCOMPARE(m_fake->timeLimits.first(), std::optional<std::chrono::milliseconds>(limitMs));
  }

  // A run past its time limit is stopped: nothing of the output is left, and
  // the log says why (the track then ends in error: its file is missing).
  void runPastItsTimeLimitLeavesNothing_data() {
    QTest::addColumn<bool>("realFfmpeg");
    QTest::newRow("real ffmpeg") << true;
    QTest::newRow("writes part of the file, then hangs") << false;
  }
  void runPastItsTimeLimitLeavesNothing() {
    QFETCH(bool, realFfmpeg);
    const QString folder = m_dir.filePath(QStringLiteral("slow-%1").arg(realFfmpeg));
    const ConvertSource s = source(folder, "WAV CD", 24);
    QVERIFY(QDir().mkpath(QFileInfo(*s.downloadFullPath).absolutePath()));
    QVERIFY(test::makeFlac(*s.downloadFullPath, 96000, 24, {}, 20));
    if (realFfmpeg) {
      useRunner(std::make_shared<host::QtFfmpegRunner>());
    } else {
      // The loop leaves the last argument, the output path, in $last, and ${last#file:} strips the
      // protocol. exec puts sleep in the place of the shell, so stopping the process stops the
      // sleep too and leaves no child running.
      useRunner(std::make_shared<host::QtFfmpegRunner>(
          script("hang.sh", "for last; do :; done\nprintf partial > \"${last#file:}\"\nexec sleep 30\n")));
    }
    // A factor of 0 takes the track's length out of the sum, leaving the floor as the limit. 1 ms
    // is too short for ffmpeg to convert 20 s of audio; 500 ms gives the script time to write its
    // partial file first.
    m_service->setTimeLimit({realFfmpeg ? 1ms : 500ms, 0});
    test::LogCapture logs;
    QElapsedTimer took;
    took.start();
    const auto output = test::runTask(m_service->convertSource(s, true), 20s);
    // The script alone would sleep for 30 s, so ending within 10 s shows that the run was cut off
    // and not waited for.
    QVERIFY(took.elapsed() < 10000);
    // The path is given as always; the listener finds no file there.
    QCOMPARE(output, std::optional<QString>(folder + "/2/7-Intro.wav"));
    QCOMPARE(QDir(folder + "/2").entryList(QDir::Files | QDir::Hidden), QStringList{});
    QCOMPARE(logs.withMessage("ffmpeg was stopped after").size(), 1);
    QVERIFY(QFileInfo::exists(*s.downloadFullPath));
  }

  // Names that ffmpeg would take for an address or an option, given to it
  // bare (relative to the working folder): each is the file it names.
  void namesLikeAddressesOrOptions_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("http:") << "http:example.com.flac";
    QTest::newRow("pipe:") << "pipe:1.flac";
    QTest::newRow("concat:") << "concat:a.flac|b.flac";
    QTest::newRow("option") << "-y.flac";
    QTest::newRow("lone dash") << "-.flac";
  }
  void namesLikeAddressesOrOptions() {
    QFETCH(QString, name);
    useRunner(std::make_shared<host::QtFfmpegRunner>());
    const QString work = m_dir.filePath("names");
    QVERIFY(QDir().mkpath(work));
    QVERIFY(test::makeFlac(work + "/" + name, 44100, 16));
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(work));
    ConvertSource s;
    s.downloadFullPath = name;
    // Input and output have the same bare name here; only the change of extension keeps the result
    // from landing on its own source.
    s.outputFullPath = name;
    s.extension = QStringLiteral(".flac");
    s.selectedFormat = QStringLiteral("MP3");
    s.bitDepth = 16;
    test::LogCapture logs;
    const auto output = test::runTask(m_service->convertSource(s, true), 60s);
    // The working folder belongs to the whole process. It is put back before any check, because a
    // failing check returns at once and would leave the later tests in the wrong folder.
    QDir::setCurrent(previous);
    // Cuts the five characters of ".flac", so "-.flac" gives "-.mp3".
    const QString expected = name.chopped(5) + ".mp3";
    QCOMPARE(output, std::optional<QString>(expected));
    QVERIFY2(QFileInfo::exists(work + "/" + expected), qPrintable(logs.atLevel(Level::severe).value(0).message));
    QCOMPARE(test::ffprobe(work + "/" + expected).codec, QStringLiteral("mp3"));
    QVERIFY(logs.atLevel(Level::severe).isEmpty());
  }

  // A program that writes megabytes of errors: what is kept of them is
  // bounded, and holds their start and the last line, the reason logged.
  void oversizedErrorOutputIsCapped() {
    // Each line is 75 bytes with its line feed, so 100,000 of them make 7.5 MB of errors before
    // the last words.
    const QString program = script("chatty.sh",
                                   "yes 'Error while decoding stream #0:0: Invalid data found when processing input' "
                                   "| head -n 100000 >&2\n"
                                   "echo 'Conversion failed: the last words' >&2\nexit 1\n");
    useRunner(std::make_shared<host::QtFfmpegRunner>(program));
    test::LogCapture logs;
    const ConvertSource s = source(m_dir.filePath("chatty"), "MP3", 16);
    test::runTask(m_service->convertSource(s, true), 60s);
    const QByteArray& kept = m_service->ffmpeg()->lastErrorOutput();
    // The 64 bytes above the limit leave room for the note that says how much was left out.
    QVERIFY2(kept.size() <= kProcessOutputLimit + 64, qPrintable(QString::number(kept.size())));
    QVERIFY(kept.startsWith("Error while decoding stream #0:0: Invalid data found when processing input\n"));
    // The text after the note starts at the beginning of a line, so the kept tail must not open in
    // the middle of one.
    QVERIFY(kept.contains(" bytes left out ...]\nError while decoding"));
    QVERIFY(kept.endsWith("\nConversion failed: the last words\n"));
    const auto failures = logs.withMessage("ffmpeg failed for");
    QCOMPARE(failures.size(), 1);
    QVERIFY(failures.first().message.endsWith(": Conversion failed: the last words"));
  }

  void bypassCopy() {
    const QString folder = m_dir.filePath("bypass");
    const ConvertSource s = source(folder, "FLAC", 16);
    QVERIFY(writeFile(*s.downloadFullPath, "downloaded"));
    // With false as the second argument the file is copied as it is; the check at the end that the
    // fake had no runs proves that ffmpeg stayed out of it.
    QCOMPARE(test::runTask(m_service->convertSource(s, false)), s.outputFullPath);
    QCOMPARE(readAll(*s.outputFullPath), QByteArray("downloaded"));
    // An existing output file is left untouched and still announced.
    QVERIFY(writeFile(*s.outputFullPath, "already there"));
    QCOMPARE(test::runTask(m_service->convertSource(s, false)), s.outputFullPath);
    QCOMPARE(readAll(*s.outputFullPath), QByteArray("already there"));
    QVERIFY(m_fake->runs.isEmpty());

    test::LogCapture logs;
    ConvertSource missing = source(m_dir.filePath("bypass-missing"), "FLAC", 16);
    QCOMPARE(test::runTask(m_service->convertSource(missing, false)), std::nullopt);
    QVERIFY(!logs.withMessage("stepStatus: Failed").isEmpty());
  }

  // The unchanged copy onto a network-share-like folder: link() refused (as
  // shares do, with different errors), rename without flags only, writes
  // slowed. A share that runs full leaves neither the track nor a temporary
  // file behind.
  void bypassCopyOntoShare_data() {
    QTest::addColumn<QString>("linkErrno");
    QTest::addColumn<qint64>("spaceBytes");
    QTest::addColumn<bool>("copied");
    QTest::newRow("link refused with EROFS") << "EROFS" << qint64(0) << true;
    QTest::newRow("link refused with EPERM") << "EPERM" << qint64(0) << true;
    // 100 KiB of space against a file of about 3 MiB, so the copy runs out of room partway
    // through.
    QTest::newRow("share full") << "EROFS" << qint64(100 * 1024) << false;
  }

  void bypassCopyOntoShare() {
    QFETCH(QString, linkErrno);
    QFETCH(qint64, spaceBytes);
    QFETCH(bool, copied);
    test::SlowShare share({.writeDelayMs = 20, .linkErrno = linkErrno, .spaceBytes = spaceBytes});
    ZD_MOUNT_SLOW_SHARE(share);
    ConvertSource s = source(m_dir.filePath("share"), "FLAC", 16);
    // The 17 extra bytes make the size no multiple of a block, so the copy also has to get a short
    // last piece right.
    QByteArray content(3 * 1024 * 1024 + 17, Qt::Uninitialized);
    // i * 7 alone repeats every 256 bytes, which would hide blocks that are swapped or written
    // twice. Adding i / 4096 shifts each block: byte 0 is 0, byte 4096 is 1.
    for (int i = 0; i < content.size(); ++i) content[i] = char(i * 7 + i / 4096);
    QVERIFY(writeFile(*s.downloadFullPath, content));
    s.outputFullPath = share.path() + "/Artist/Album/1/7-Intro.flac";

    test::LogCapture logs;
    const auto output = test::runTask(m_service->convertSource(s, false));
    // The folder behind the mount. Looking there as well shows what really reached the share, not
    // just what the mounted path reports.
    const QString inSource = share.sourcePath() + "/Artist/Album/1";
    if (copied) {
      QVERIFY2(output, qPrintable(logs.atLevel(Level::severe).value(0).message));
      QCOMPARE(*output, *s.outputFullPath);
      QCOMPARE(readAll(*output), content);
      QCOMPARE(readAll(inSource + "/7-Intro.flac"), content);
    } else {
      QCOMPARE(output, std::nullopt);
      QVERIFY(!logs.withMessage("stepStatus: Failed").isEmpty());
      QVERIFY(!QFileInfo::exists(*s.outputFullPath));
    }
    QVERIFY(m_fake->runs.isEmpty());
    // Nothing else in the folder: the temporary name is gone either way.
    QCOMPARE(QDir(inSource).entryList(QDir::Files | QDir::Hidden),
             copied ? QStringList{"7-Intro.flac"} : QStringList{});
  }

  void queueRunsOneAtATimeInOrder() {
    ConvertQueue queue;
    QList<int> announced;
    connect(&queue, &ConvertQueue::converted, this,
            [&](const ConvertJobPtr& job) { announced.append(job->outputPath->toInt()); });
    int running = 0, maxRunning = 0;
    QList<int> started;
    for (int i = 1; i <= 3; ++i) {
      // The captures live in the lambda object and not in the coroutine's frame, so the queue has
      // to keep the callable alive until its task ends. i is captured by value because the loop is
      // over before jobs 2 and 3 start.
      queue.add([&, i]() -> QCoro::Task<ConvertJobPtr> {
        started.append(i);
        maxRunning = std::max(maxRunning, ++running);
        co_await QCoro::sleepFor(30ms);
        --running;
        auto job = std::make_shared<ConvertJob>();
        job->outputPath = QString::number(i);
        co_return job;
      });
    }
    QVERIFY(queue.isRunning());
    QVERIFY(test::waitUntil([&] { return announced.size() == 3; }));
    QCOMPARE(announced, (QList<int>{1, 2, 3}));
    QCOMPARE(maxRunning, 1);
    QVERIFY(!queue.isRunning());

    // Cleared while the first runs: it is still announced, the others never run.
    announced.clear();
    started.clear();
    for (int i = 4; i <= 6; ++i) {
      queue.add([&, i]() -> QCoro::Task<ConvertJobPtr> {
        started.append(i);
        co_await QCoro::sleepFor(30ms);
        auto job = std::make_shared<ConvertJob>();
        job->outputPath = QString::number(i);
        co_return job;
      });
    }
    // No event loop has run since the jobs were added, so the first job must have started inside
    // add() itself.
    QCOMPARE(started, QList<int>{4});
    queue.clear();
    QVERIFY(test::waitUntil([&] { return !queue.isRunning(); }));
    // Longer than one job's 30 ms, so a job that wrongly survived clear() would have started and
    // been announced by now.
    QTest::qWait(50);
    QCOMPARE(announced, QList<int>{4});
    QCOMPARE(started, QList<int>{4});
  }

  // Jobs through the service: converted one at a time, announced in order,
  // failures announced without an output path.
  void serviceQueue() {
    m_fake->duration = 30ms;
    auto job = [this](int n, const QString& format) {
      auto track = std::make_shared<TrackModel>();
      track->trackId = QString::number(n);
      track->downloadFolder = m_dir.filePath("queue/original");
      track->outputFolder = m_dir.filePath("queue/1");
      track->downloadFilename = QString::number(n) + ".flac";
      track->extension = QStringLiteral(".flac");
      track->selectedFormat = format;
      auto j = std::make_shared<ConvertJob>();
      j->album = std::make_shared<AlbumModel>();
      j->track = track;
      return j;
    };
    QList<ConvertJobPtr> announced;
    connect(m_service.get(), &AudioConvertService::converted, this,
            [&](const ConvertJobPtr& j) { announced.append(j); });
    const QList<ConvertJobPtr> jobs{job(1, "MP3"), job(2, "OGG"), job(3, "AAC"), job(4, "WAV CD")};
    for (const auto& j : jobs) m_service->addToConvertionQueue(j);
    QVERIFY(test::waitUntil([&] { return announced.size() == 4; }));
    // Compares shared pointers: the very same job objects have to come back, in the order they
    // were added.
    QCOMPARE(announced, jobs);
    QCOMPARE(m_fake->maxRunning, 1);
    // Four jobs but three runs: the OGG job is announced without ever reaching the runner, and the
    // queue goes on to the next.
    QCOMPARE(m_fake->runs.size(), 3);
    QCOMPARE(jobs[0]->outputPath, std::optional<QString>(m_dir.filePath("queue/1/1.mp3")));
    QVERIFY(!jobs[1]->outputPath);
    QCOMPARE(jobs[3]->outputPath, std::optional<QString>(m_dir.filePath("queue/1/4.wav")));

    // Cleared while the first runs: it is still announced, the others are not.
    announced.clear();
    m_fake->runs.clear();
    const QList<ConvertJobPtr> more{job(5, "MP3"), job(6, "MP3"), job(7, "MP3")};
    for (const auto& j : more) m_service->addToConvertionQueue(j);
    // Job 5 is already in its 30 ms run at this point, so only jobs 6 and 7 are still waiting to
    // be dropped.
    m_service->clearConvertionQueue();
    QVERIFY(test::waitUntil([&] { return !m_service->queue().isRunning(); }));
    QTest::qWait(80);
    QCOMPARE(announced, QList<ConvertJobPtr>{more[0]});
    QCOMPARE(m_fake->runs.size(), 1);
    QVERIFY(!more[1]->outputPath);
  }

  // Real ffmpeg: every format from a 24-bit/96 kHz FLAC with a cover picture
  // and from a 16-bit/44.1 kHz one.
  void realFfmpeg_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("sourceBits");
    QTest::addColumn<QString>("codec");
    QTest::addColumn<QString>("sampleFormat");
    QTest::addColumn<int>("sampleRate");
    QTest::addColumn<QString>("extension");
    struct Row {
      const char* format;
      const char* codec;
      const char* fmt24;
      int rate24;
      const char* fmt16;
      int rate16;
      const char* ext;
    };
    // ffmpeg has no 24-bit sample format and holds such audio in 32-bit samples, so s32 or s32p is
    // what ffprobe reports for a 24-bit result.
    const Row rows[] = {
        {"FLAC", "flac", "s32", 96000, "s16", 44100, "flac"},
        {"ALAC", "alac", "s32p", 96000, "s16p", 44100, "m4a"},
        {"AIFF", "pcm_s24be", "s32", 96000, "s16", 44100, "aif"},
        {"WAV", "pcm_s24le", "s32", 96000, "s16", 44100, "wav"},
        {"FLAC CD", "flac", "s16", 44100, "s16", 44100, "flac"},
        {"ALAC CD", "alac", "s16p", 44100, "s16p", 44100, "m4a"},
        {"AIFF CD", "pcm_s16be", "s16", 44100, "s16", 44100, "aif"},
        {"WAV CD", "pcm_s16le", "s16", 44100, "s16", 44100, "wav"},
        {"MP3", "mp3", "fltp", 48000, "fltp", 44100, "mp3"},  // MP3 tops out at 48 kHz
        {"AAC", "aac", "fltp", 96000, "fltp", 44100, "m4a"},
    };
    for (const Row& r : rows) {
      QTest::addRow("%s from 24/96", r.format) << r.format << 24 << r.codec << r.fmt24 << r.rate24 << r.ext;
      // The plain AIFF and WAV formats follow the source's depth, so their 24-bit codec becomes
      // the 16-bit one for a 16-bit source. The other codecs are the same for both.
      QString codec16 = QString::fromLatin1(r.codec);
      if (codec16 == "pcm_s24be") codec16 = "pcm_s16be";
      if (codec16 == "pcm_s24le") codec16 = "pcm_s16le";
      QTest::addRow("%s from 16/44.1", r.format) << r.format << 16 << codec16 << r.fmt16 << r.rate16 << r.ext;
    }
  }

  void realFfmpeg() {
    QFETCH(QString, format);
    QFETCH(int, sourceBits);
    QFETCH(QString, codec);
    QFETCH(QString, sampleFormat);
    QFETCH(int, sampleRate);
    QFETCH(QString, extension);
    useRunner(std::make_shared<host::QtFfmpegRunner>());
    const QString folder = m_dir.filePath(QString("real/%1-%2").arg(format).arg(sourceBits));
    const ConvertSource s = source(folder, format, sourceBits, "7-It's \"a\" test.flac");
    QDir().mkpath(QFileInfo(*s.downloadFullPath).absolutePath());
    const QString cover = m_dir.filePath("cover.jpg");
    // Made once and reused by later rows, since the temporary folder outlives them. It is needed
    // for 16-bit sources too: they carry no picture themselves, but are tagged with this one
    // below.
    if (!QFileInfo::exists(cover)) QVERIFY(test::makeCover(cover));
    QVERIFY(test::makeFlac(*s.downloadFullPath, sourceBits == 24 ? 96000 : 44100, sourceBits,
                           sourceBits == 24 ? cover : QString()));

    test::LogCapture logs;
    const auto output = test::runTask(m_service->convertSource(s, true), 60s);
    QVERIFY(output);
    QCOMPARE(QFileInfo(*output).suffix(), extension);
    QVERIFY2(QFileInfo::exists(*output), qPrintable(logs.atLevel(Level::severe).value(0).message));
    const test::Probe probe = test::ffprobe(*output);
    QCOMPARE(probe.codec, codec);
    QCOMPARE(probe.sampleFormat, sampleFormat);
    QCOMPARE(probe.sampleRate, sampleRate);

    // Then tagged as the application does it: the file opens with its tags and cover.
    m_registry->find<Globals>().appSupportPath = m_dir.filePath("support");
    TagManagerServiceImpl tagger(*m_registry);
    TagValues values;
    values.albumTitle = QStringLiteral("Album");
    values.artist = QStringLiteral("Artist");
    values.title = QStringLiteral("It's \"a\" test");
    values.trackNumber = QStringLiteral("7");
    values.trackId = QStringLiteral("42");
    QVERIFY(test::runTask(tagger.writeTags(*output, cover, values)));
    const test::Probe tagged = test::ffprobe(*output);
    QCOMPARE(tagged.codec, codec);
    QCOMPARE(tagged.sampleRate, sampleRate);
    QCOMPARE(tagged.tags.value("artist"), QStringLiteral("Artist"));
    // The tagger reads titles with double quotes turned into spaces, so each quote next to a space
    // leaves two: It's "a" test becomes It's  a  test.
    QCOMPARE(tagged.tags.value("title"), QStringLiteral("It's  a  test"));
    QCOMPARE(tagged.tags.value("album"), QStringLiteral("Album"));
    // Only the start is compared, because a track number can be read back with a total behind it.
    QVERIFY(tagged.tags.value("track").startsWith('7'));
    QVERIFY(tagged.hasCover);
  }
};

// Gives the tests a QCoreApplication, whose event loop the timers and processes need, without
// requiring a display. The moc file is included below because the Q_OBJECT class is defined in
// this source file and not in a header.
QTEST_GUILESS_MAIN(TestConvert)
#include "test_convert.moc"
