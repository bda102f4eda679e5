// The checks of finished files with the real ffmpeg through the real runner:
// what plays to its end passes, what is cut short, damaged or no audio fails;
// the checksum is the one sha256sum computes.
#include "audio_fixtures.h"
#include "common/qt_plugins.h"
#include "coro_test.h"
#include "fake_plugins.h"
#include "services/download/file_checks.h"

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
  }

  void audioCheck_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("problem");  // a part of the reason given
    QTest::newRow("FLAC with cover, whole") << "good.flac" << true << "";
    QTest::newRow("MP3, whole") << "good.mp3" << true << "";
    QTest::newRow("AAC in MP4, whole") << "good.m4a" << true << "";
    QTest::newRow("FLAC cut in half") << "cut.flac" << false << "";
    QTest::newRow("FLAC with bytes flipped") << "flipped.flac" << false << "CRC";
    QTest::newRow("text named .flac") << "text.flac" << false << "";
    QTest::newRow("empty file") << "empty.flac" << false << "";
    QTest::newRow("no such file") << "missing.flac" << false << "";
  }
  void audioCheck() {
    QFETCH(QString, file);
    QFETCH(bool, ok);
    QFETCH(QString, problem);
    const fileChecks::AudioCheck check = runTask(fileChecks::checkAudio(path(file)));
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
