// Conversion queue against ffmpeg alone, and tagging against the tagger alone.
//
// 1. 20 tracks of 60 s 24-bit/96 kHz FLAC to "FLAC CD": through the
//    conversion service and its queue, and as the same 20 ffmpeg commands in a
//    shell loop. Reports both medians and their ratio.
// 2. Tagging one track through the tag manager, and running the tagger alone
//    on the same file with the same configuration. Reports the difference.

#include "audio_fixtures.h"
#include "common/qt_plugins.h"
#include "core/app_objects.h"
#include "core/globals.h"
#include "core/logger.h"
#include "coro_test.h"
#include "model/product_model.h"
#include "platform/plugin_registry.h"
#include "services/audio_convert/audio_convert_service_impl.h"
#include "services/tag_manager/tag_config_file.h"
#include "services/tag_manager/tag_manager_service_impl.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

#include <sys/resource.h>

using namespace zd;

namespace {

// Both sides read the same files under in/ and return a Timing: shellLoop writes to shell/,
// throughQueue to queue/. Each round of main runs the two back to back and keeps their wall and
// CPU ratios. The tagging part comes last because it tags a copy of queue/1.flac, which exists
// only after a round through the queue. One service instance serves every round, and a temporary
// folder holds all files.
constexpr int kTracks = 20;

// Sorts its own copy, so the caller's list keeps its order. An odd count takes the middle value,
// an even one the mean of the middle two: 30 values give the mean of sorted entries 14 and 15. The
// list must not be empty.
double median(QList<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// CPU time of this process and of all its finished children, in ms: unlike
// the wall time, it does not depend on what else the machine runs.
double cpuMs() {
  auto ms = [](const rusage& u) {
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
  };
  rusage self{}, children{};
  getrusage(RUSAGE_SELF, &self);
  // A child counts here only once it has been waited for, along with the descendants it waited for
  // itself. That is how the ffmpeg processes started by bash show up after bash has ended.
  getrusage(RUSAGE_CHILDREN, &children);
  return ms(self) + ms(children);
}

struct Timing {
  double wallMs = 0;
  double cpuMs = 0;
};

// Numbers start at 1 to match the shell loop's seq.
QString input(const QDir& dir, int i) { return dir.filePath(QStringLiteral("in/%1.flac").arg(i)); }

Timing shellLoop(const QDir& dir) {
  // The paths are relative, so the script has to run with the bench folder as its working
  // directory. Without -y, ffmpeg would not replace the files left by an earlier round.
  QString script = QStringLiteral(
                       "for i in $(seq 1 %1); do ffmpeg -i \"in/$i.flac\" -loglevel info -y -c:a flac "
                       "-sample_fmt s16 -ar 44100 \"shell/$i.flac\" 2>/dev/null; done")
                       .arg(kTracks);
  // ffmpeg does not create missing folders. Doing it before the clock starts keeps it out of the
  // timing.
  QDir(dir).mkpath(QStringLiteral("shell"));
  const double cpu = cpuMs();
  QElapsedTimer t;
  t.start();
  const auto run = test::runProgram(QStringLiteral("bash"), {QStringLiteral("-c"), script}, dir.path());
  const Timing timing{double(t.nsecsElapsed()) / 1e6, cpuMs() - cpu};
  if (run.exitCode != 0) qFatal("shell loop failed");
  return timing;
}

Timing throughQueue(const QDir& dir, AudioConvertServiceImpl& service) {
  int announced = 0;
  // Connected before the first job is queued, so no announcement can be missed. The lambda refers
  // to a local counter while the service outlives this call, hence the disconnect before
  // returning.
  auto connection = QObject::connect(&service.queue(), &ConvertQueue::converted, [&](const ConvertJobPtr& job) {
    if (!job->outputPath || !QFile::exists(*job->outputPath)) qFatal("conversion failed");
    ++announced;
  });
  const double cpu = cpuMs();
  QElapsedTimer t;
  t.start();
  for (int i = 1; i <= kTracks; ++i) {
    auto track = std::make_shared<TrackModel>();
    track->downloadFolder = dir.filePath(QStringLiteral("in"));
    track->outputFolder = dir.filePath(QStringLiteral("queue"));
    track->downloadFilename = QStringLiteral("%1.flac").arg(i);
    track->extension = QStringLiteral(".flac");
    track->selectedFormat = QStringLiteral("FLAC CD");
    // Describes the fixture that main makes: 24 bits at 96000 Hz.
    track->bitDepth = 24;
    track->samplingRate = 96000;
    auto job = std::make_shared<ConvertJob>();
    job->album = std::make_shared<AlbumModel>();
    job->track = track;
    service.addToConvertionQueue(job);
  }
  test::waitUntil([&] { return announced == kTracks; }, std::chrono::minutes(10));
  const Timing timing{double(t.nsecsElapsed()) / 1e6, cpuMs() - cpu};
  QObject::disconnect(connection);
  return timing;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Without an argument there are 3 rounds. Text that is not a number reads as 0 and is raised to
  // 1, so the medians have at least one value.
  const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
  rootLogger::setLevel(Level::warning);
  rootLogger::addListener(consoleWriter);
  platform::PluginRegistry::instance().registerPlugin(std::make_shared<host::QtFfmpegRunner>());

  QTemporaryDir tmp;
  const QDir dir(tmp.path());
  dir.mkpath(QStringLiteral("in"));
  std::printf("Preparing %d tracks of 60 s 24-bit/96 kHz FLAC...\n", kTracks);
  const QString first = input(dir, 1);
  if (!test::makeFlac(first, 96000, 24, {}, 60)) qFatal("cannot make the fixture");
  // Copies of one file give every track the same content, and the slow generation happens once.
  for (int i = 2; i <= kTracks; ++i) QFile::copy(first, input(dir, i));

  Registry registry;
  registerAppObjects(registry);
  AudioConvertServiceImpl service(registry);
  test::runTask(service.onInit());

  QList<double> shellWall, queueWall, wallRatios, cpuRatios;
  for (int r = 0; r < rounds; ++r) {
    // Alternate the order so that neither side always runs on a warm cache.
    Timing shell, queue;
    if (r % 2 == 0) {
      shell = shellLoop(dir);
      queue = throughQueue(dir, service);
    } else {
      queue = throughQueue(dir, service);
      shell = shellLoop(dir);
    }
    shellWall << shell.wallMs;
    queueWall << queue.wallMs;
    // The ratio is taken within a round, so a slow spell of the machine tends to hit both sides.
    // With shell times 1000, 2000, 1000 and queue times 1100, 2000, 1300 the median ratio is 1.1,
    // while the ratio of the medians would be 1.3.
    wallRatios << queue.wallMs / shell.wallMs;
    cpuRatios << queue.cpuMs / shell.cpuMs;
    std::printf("round %d: shell loop %.0f ms (cpu %.0f ms), queue %.0f ms (cpu %.0f ms)\n", r + 1, shell.wallMs,
                shell.cpuMs, queue.wallMs, queue.cpuMs);
  }
  std::printf(
      "conversion: shell loop median %.0f ms, queue median %.0f ms; median ratio queue/shell: wall %.3f, cpu %.3f\n",
      median(shellWall), median(queueWall), median(wallRatios), median(cpuRatios));

  // Tagging.
  registry.find<Globals>().appSupportPath = dir.filePath(QStringLiteral("support"));
  TagManagerServiceImpl tags(registry);
  const QString tagger = test::runTask(tags.getExecutablePath());
  const QString folder = dir.filePath(QStringLiteral("tag"));
  dir.mkpath(QStringLiteral("tag"));
  const QString audio = folder + QStringLiteral("/1.flac");
  QFile::copy(dir.filePath(QStringLiteral("queue/1.flac")), audio);
  const QString cover = dir.filePath(QStringLiteral("cover.jpg"));
  test::makeCover(cover);
  QFile::copy(cover, folder + QStringLiteral("/folder.jpg"));
  TagValues values;
  values.albumTitle = QStringLiteral("Album");
  values.title = QStringLiteral("Title");
  values.artist = QStringLiteral("Artist");
  values.trackNumber = QStringLiteral("1");
  values.trackId = QStringLiteral("1");
  {
    // The block ends the life of the QFile, which flushes and closes it before the tagger reads
    // the configuration.
    QFile config(folder + QStringLiteral("/bench.tag"));
    config.open(QIODevice::WriteOnly);
    config.write(tagConfigContent(values));
  }
  QList<double> alone, service_;
  for (int i = 0; i < 30; ++i) {
    QElapsedTimer t;
    t.start();
    // The tagger runs inside the folder, so the bare names of the configuration and the track
    // resolve there.
    test::runProgram(tagger, {QStringLiteral("--config"), QStringLiteral("bench.tag"), QStringLiteral("1.flac")},
                     folder);
    alone << double(t.nsecsElapsed()) / 1e6;
    t.restart();
    if (!test::runTask(tags.writeTags(audio, cover, values))) qFatal("tagging failed");
    service_ << double(t.nsecsElapsed()) / 1e6;
  }
  // The overhead is the difference of two medians, not a median of differences as with the
  // conversion ratios.
  std::printf("tagging: tagger alone median %.1f ms, writeTags median %.1f ms, overhead %.1f ms\n", median(alone),
              median(service_), median(service_) - median(alone));
  return 0;
}
