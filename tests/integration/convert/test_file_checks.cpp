// The checks of finished files with the real ffmpeg through the real runner
// and, for FLAC, libFLAC in this process: what plays to its end passes, what
// is cut short, damaged or no audio fails; the checksum is the one sha256sum
// computes.
#include "audio_fixtures.h"
#include "common/qt_plugins.h"
#include "coro_test.h"
#include "fake_plugins.h"
#include "services/download/file_checks.h"
#include "services/download/flac_check.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace zd;
using namespace zd::test;

namespace {

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// An ID3v2.4 tag of `padding` zero bytes, as some taggers put before FLAC.
QByteArray id3Tag(int padding) {
  QByteArray tag("ID3\x04\x00\x00", 6);
  for (int shift = 21; shift >= 0; shift -= 7) tag.append(char((padding >> shift) & 0x7F));
  return tag + QByteArray(padding, '\0');
}

// STREAMINFO follows "fLaC" and its block header: its total sample count is
// the low 36 bits of bytes 21..25 of the file, its MD5 bytes 26..41.
constexpr int kTotalSamplesAt = 21;
constexpr int kMd5At = 26;

quint64 totalSamples(const QByteArray& flac) {
  quint64 total = quint8(flac.at(kTotalSamplesAt)) & 0x0F;
  for (int i = kTotalSamplesAt + 1; i < kMd5At; ++i) total = (total << 8) | quint8(flac.at(i));
  return total;
}

QByteArray withTotalSamples(QByteArray flac, quint64 total) {
  for (int i = kMd5At - 1; i > kTotalSamplesAt; --i, total >>= 8) flac[i] = char(total & 0xFF);
  flac[kTotalSamplesAt] = char((quint8(flac.at(kTotalSamplesAt)) & 0xF0) | (total & 0x0F));
  return flac;
}

}  // namespace

class TestFileChecks : public QObject {
  Q_OBJECT
  QTemporaryDir m_dir;
  PluginGuard<platform::FfmpegRunner> m_runner{std::make_shared<host::QtFfmpegRunner>()};

  QString path(const QString& name) const { return m_dir.filePath(name); }

 private Q_SLOTS:
  void initTestCase() {
    QVERIFY(makeCover(path("cover.jpg")));
    QVERIFY(makeFlac(path("good.flac"), 44100, 16, path("cover.jpg"), 6));
    QVERIFY(ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:duration=6", "-c:a", "libmp3lame", path("good.mp3")}));
    QVERIFY(ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:duration=6", "-c:a", "aac", path("good.m4a")}));
    const QByteArray flac = readAll(path("good.flac"));
    QVERIFY(flac.size() > 20000);
    QVERIFY(writeAll(path("cut.flac"), flac.left(flac.size() / 2)));
    QByteArray flipped = flac;
    for (qsizetype i = flac.size() / 2; i < flac.size() / 2 + 8; ++i) flipped[i] = char(~flipped[i]);
    QVERIFY(writeAll(path("flipped.flac"), flipped));
    QVERIFY(writeAll(path("text.flac"), QByteArray("not audio at all\n").repeated(200)));
    QVERIFY(writeAll(path("empty.flac"), QByteArray()));

    // Damage that libFLAC has to find in a whole file.
    QCOMPARE(QByteArray(flac.left(4)), QByteArray("fLaC"));
    QVERIFY(writeAll(path("cut-end.flac"), flac.left(flac.size() - 100)));
    QByteArray oneByte = flac;
    oneByte[flac.size() * 2 / 3] = char(oneByte.at(flac.size() * 2 / 3) ^ 0x5A);
    QVERIFY(writeAll(path("one-byte.flac"), oneByte));
    QByteArray badMd5 = flac;
    badMd5[kMd5At + 5] = char(~badMd5.at(kMd5At + 5));
    QVERIFY(writeAll(path("bad-md5.flac"), badMd5));
    QCOMPARE(totalSamples(flac), quint64(6 * 44100));
    QVERIFY(writeAll(path("long-declared.flac"), withTotalSamples(flac, 2 * totalSamples(flac))));
    QByteArray undeclared = withTotalSamples(flac, 0);
    undeclared.replace(kMd5At, 16, QByteArray(16, '\0'));
    QVERIFY(writeAll(path("undeclared.flac"), undeclared));
    QVERIFY(writeAll(path("id3.flac"), id3Tag(1000) + flac));
    QVERIFY(writeAll(path("id3-bad-md5.flac"), id3Tag(1000) + badMd5));
    QVERIFY(writeAll(path("id3-text.flac"), id3Tag(1000) + QByteArray("not audio at all\n").repeated(200)));
  }

  // Which decoder checks a file, what it finds, and the checksum taken in the
  // same read: FLAC (after an ID3v2 tag too) in this process, the rest by ffmpeg.
  void checkedFile_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("inProcess");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("problem");  // a part of the reason given
    QTest::newRow("FLAC, whole") << "good.flac" << true << true << "";
    QTest::newRow("FLAC, last 100 bytes cut") << "cut-end.flac" << true << false << "could be decoded";
    QTest::newRow("FLAC, cut in half") << "cut.flac" << true << false << "could be decoded";
    QTest::newRow("FLAC, one byte of a frame changed") << "one-byte.flac" << true << false << "damaged audio at ";
    QTest::newRow("FLAC, MD5 changed") << "bad-md5.flac" << true << false << "MD5";
    QTest::newRow("FLAC, declares twice its length")
        << "long-declared.flac" << true << false << "only 6.00 s of 12.00 s";
    QTest::newRow("FLAC, no length or MD5 declared") << "undeclared.flac" << true << true << "";
    QTest::newRow("FLAC after ID3v2") << "id3.flac" << true << true << "";
    QTest::newRow("FLAC after ID3v2, MD5 changed") << "id3-bad-md5.flac" << true << false << "MD5";
    QTest::newRow("text after ID3v2") << "id3-text.flac" << false << false << "";
    QTest::newRow("MP3") << "good.mp3" << false << true << "";
    QTest::newRow("text named .flac") << "text.flac" << false << false << "";
  }
  void checkedFile() {
    QFETCH(QString, file);
    QFETCH(bool, inProcess);
    QFETCH(bool, ok);
    QFETCH(QString, problem);
    const fileChecks::CheckedFile checked = runTask(fileChecks::checkFile(path(file)));
    QCOMPARE(checked.checker, inProcess ? fileChecks::AudioChecker::libFlac : fileChecks::AudioChecker::ffmpeg);
    QVERIFY2(checked.audio.ok == ok, qPrintable(checked.audio.problem));
    QCOMPARE(checked.audio.problem.isEmpty(), ok);
    QVERIFY2(checked.audio.problem.contains(problem), qPrintable(checked.audio.problem));
    if (ok) QVERIFY(qAbs(checked.audio.decodedSeconds - 6.0) < 0.1);
    // The checksum covers the whole file, also where decoding gave up.
    const auto digest = fileChecks::digestOf(path(file));
    QVERIFY(digest && checked.digest);
    QCOMPARE(checked.digest->sha256, digest->sha256);
    QCOMPARE(checked.digest->size, digest->size);
  }

  void audioCheck_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("problem");  // a part of the reason given
    QTest::newRow("FLAC with cover, whole") << "good.flac" << true << "";
    QTest::newRow("MP3, whole") << "good.mp3" << true << "";
    QTest::newRow("AAC in MP4, whole") << "good.m4a" << true << "";
    QTest::newRow("FLAC cut in half") << "cut.flac" << false << "";
    QTest::newRow("FLAC with bytes flipped") << "flipped.flac" << false << "damaged audio";
    QTest::newRow("text named .flac") << "text.flac" << false << "";
    QTest::newRow("empty file") << "empty.flac" << false << "";
    QTest::newRow("no such file") << "missing.flac" << false << "";
  }
  void audioCheck() {
    QFETCH(QString, file);
    QFETCH(bool, ok);
    QFETCH(QString, problem);
    const fileChecks::AudioCheck check = runTask(fileChecks::checkFile(path(file))).audio;
    QVERIFY2(check.ok == ok, qPrintable(check.problem));
    QCOMPARE(check.problem.isEmpty(), ok);
    QVERIFY2(check.problem.contains(problem), qPrintable(check.problem));
    if (ok) QVERIFY2(qAbs(check.decodedSeconds - 6.0) < 0.1, qPrintable(QString::number(check.decodedSeconds)));
  }

  // Short of what the file declares: a lossless file cut at a frame boundary
  // decodes without an error, and only its length gives it away.
  void shortDecodeFails() {
    platform::ProcessResult run;
    run.started = true;
    run.exitCode = 0;
    run.standardError = "[info]   Duration: 00:01:00.00, start: 0.000000, bitrate: 408 kb/s\n";
    run.standardOutput = "out_time_us=29257143\nprogress=end\n";
    const fileChecks::AudioCheck check = fileChecks::readAudioCheck(run);
    QVERIFY(!check.ok);
    QVERIFY2(check.problem.contains("29.26 s of 60.00 s"), qPrintable(check.problem));
  }

  void digestIsSha256OfTheBytes() {
    const auto digest = fileChecks::digestOf(path("good.flac"));
    QVERIFY(digest);
    const ProgramRun sum = runProgram("sha256sum", {path("good.flac")});
    QCOMPARE(sum.exitCode, 0);
    QCOMPARE(digest->sha256, QString::fromLatin1(sum.standardOutput.left(64)));
    QCOMPARE(digest->size, QFileInfo(path("good.flac")).size());
    QVERIFY(!fileChecks::digestOf(path("missing.flac")));
    QVERIFY(!fileChecks::digestOf(m_dir.path()));
  }
};

QTEST_GUILESS_MAIN(TestFileChecks)
#include "test_file_checks.moc"
