/*
 * Turns queued jobs into files on disk, either by running ffmpeg or by copying the download
 * unchanged. A job waits in the queue until its turn, then passes through convert, which copies
 * the track's values into a ConvertSource, and convertSource, which turns the exceptions of
 * convertFile into a missing path. onInit has to create the ffmpeg helper before a job that needs
 * conversion runs; plain copies do without it. Blocking file calls are awaited on a worker pool,
 * and a guarded pointer is checked after such a wait before members are used again.
 */
#include "services/audio_convert/audio_convert_service_impl.h"

#include "core/file_copy.h"
#include "core/file_work.h"
#include "core/logger.h"
#include "core/thread_affinity.h"
#include "model/track_model.h"
#include "platform/ffmpeg_runner.h"
#include "platform/plugin_registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <stdexcept>

namespace zd {

namespace {

// The last non-empty line of ffmpeg's error output: the reason of a failure.
QString lastLine(const QByteArray& output) {
  // Trimming first removes the final newline, so the last piece is real text and not an empty one.
  // Output of nothing but white space gives an empty string.
  const QList<QByteArray> lines = output.trimmed().split('\n');
  return lines.isEmpty() ? QString() : QString::fromUtf8(lines.last().trimmed());
}

// The default step reporter, in use until setStepReporter replaces it. It only writes a fine-level
// log line.
void logStep(const DownloadStepReport& r) {
  getLogger(QStringLiteral("DownloadService"))
      .finer(QStringLiteral("Download step: ") + r.step + QStringLiteral(", stepStatus: ") + r.status +
             QStringLiteral(", itemFormat: ") + r.format + QStringLiteral(",itemQuality: ") + r.quality +
             QStringLiteral(", itemID: ") + r.trackId + QStringLiteral(", itemISRC: ") + r.isrc);
}

}  // namespace

// The queue is a QObject child of this service and is deleted with it, so m_queue needs no owner
// of its own.
AudioConvertServiceImpl::AudioConvertServiceImpl(Registry& registry)
    : m_log(getLogger(QStringLiteral("DownloadService"))), m_queue(new ConvertQueue(this)), m_reportStep(logStep) {
  Q_UNUSED(registry);
  // Forwards signal to signal: listeners connect to the service and need not know about the queue.
  connect(m_queue, &ConvertQueue::converted, this, &AudioConvertService::converted);
}

AudioConvertServiceImpl::~AudioConvertServiceImpl() = default;

QCoro::Task<> AudioConvertServiceImpl::onInit() {
  auto configurator = std::make_shared<FFMpegWindowsConfigurator>();
  // Created before the first co_await, so a job that arrives while the start is still waiting
  // already finds a helper.
  m_ffmpeg = std::make_unique<FFMpegHelper>(configurator);
  co_await configurator->initialize();
  auto* runner = platform::plugin<platform::FfmpegRunner>();
  const QString program = runner ? runner->programPath() : QString();
  QPointer<AudioConvertServiceImpl> self(this);
  const auto executable = [program] { return QFileInfo(program).isExecutable(); };
  // An empty path ends the test without any file work. A missing program is only logged and does
  // not fail the start; jobs that copy still work.
  const bool found = !program.isEmpty() && co_await runFileWork(executable);
  if (self && !found) m_log.severe(QStringLiteral("ffmpeg was not found; downloaded tracks cannot be converted"));
}

void AudioConvertServiceImpl::addToConvertionQueue(ConvertJobPtr job) {
  ZD_REQUIRE_OWN_THREAD();
  QPointer<AudioConvertServiceImpl> self(this);
  // The captures live in the closure, not in the coroutine's frame, so the closure must outlive
  // the wait. ConvertQueue::drain ensures this by holding the operation in a local variable while
  // it awaits it. If the service has gone, the job comes back without a new output path.
  m_queue->add([self, job]() -> QCoro::Task<ConvertJobPtr> {
    if (!self) co_return job;
    co_return co_await self->convert(job);
  });
}

void AudioConvertServiceImpl::clearConvertionQueue() { m_queue->clear(); }

// Copies the values up front, so a track changed while ffmpeg runs cannot alter a conversion under
// way. An absent bit depth stays absent and later counts as not 24-bit.
ConvertSource convertSourceOf(const TrackModel& track) {
  ConvertSource s;
  s.downloadFullPath = track.downloadFullPath();
  s.outputFullPath = track.outputFullPath();
  s.extension = track.extension;
  s.selectedFormat = track.selectedFormat;
  if (track.bitDepth) s.bitDepth = int(*track.bitDepth);
  s.quality = track.quality();
  s.trackId = track.trackId;
  s.isrc = track.isrc;
  return s;
}

QCoro::Task<ConvertJobPtr> AudioConvertServiceImpl::convert(ConvertJobPtr job) {
  ZD_REQUIRE_OWN_THREAD();
  if (!job || !job->track) co_return job;
  // Assigned on failure too, so a path left from an earlier attempt is cleared.
  job->outputPath = co_await convertSource(convertSourceOf(*job->track), job->needsConversion);
  co_return job;
}

// Takes the source by value: this frame then owns it for as long as convertFile, which only holds
// a reference, is being awaited. A job without a downloaded file ends here with neither a report
// nor a log entry.
QCoro::Task<std::optional<QString>> AudioConvertServiceImpl::convertSource(ConvertSource source, bool needsConversion) {
  if (!source.downloadFullPath) co_return std::nullopt;
  try {
    co_return co_await convertFile(source, needsConversion);
  } catch (const std::exception& e) {
    m_reportStep(DownloadStepReport{source.selectedFormat.value_or(QString()), source.quality, source.trackId,
                                    source.isrc.value_or(QString()), QStringLiteral("Converting"),
                                    QStringLiteral("Failed")});
    m_log.severe(QStringLiteral("Conversion failed"), LogError::from(e));
  }
  co_return std::nullopt;
}

QCoro::Task<QString> AudioConvertServiceImpl::convertFile(const ConvertSource& source, bool needsConversion) {
  const QString formatName = source.selectedFormat.value_or(QString());
  const std::optional<AudioFormat> format = AudioFormat::byName(formatName);
  // Both checks come before any file work, so a job refused here leaves nothing on disk.
  if (!format) throw std::runtime_error(("No audio format named \"" + formatName + "\"").toStdString());
  if (!source.outputFullPath) throw std::runtime_error("The track has no output folder or file name");

  // Every file operation below runs on the file-work pool: the output folder
  // may be a slow stick or a network share. The service may be gone when one
  // of them completes (the application quits): then nothing is touched.
  QPointer<AudioConvertServiceImpl> self(this);
  const QString input = *source.downloadFullPath;
  // For example "/m/a.flac" with the extension ".flac" and the format extension "m4a" becomes
  // "/m/a.m4a".
  const QString output = replaceTrailingExtension(*source.outputFullPath, source.extension, format->fileExtension);
  const QString outputFolder = QFileInfo(output).absolutePath();
  const auto makeFolder = [outputFolder] { QDir().mkpath(outputFolder); };
  co_await runFileWork(makeFolder);
  if (!self) co_return output;

  if (needsConversion) {
    // m_ffmpeg is null until onInit has run.
    if (!m_ffmpeg) throw FfmpegError("the conversion service has not been started");
    FFMpegCommand command;
    command.inputs.append(FFMpegInput::asFile(input));
    command.args = buildConvertOptions(*format, source.bitDepth);
    command.outputFilepath = output;
    const auto measuring = [input] { return audioSecondsOfBlocking(input); };
    const double seconds = co_await runFileWork(measuring);
    if (!self) co_return output;
    const std::chrono::milliseconds timeLimit = conversionTimeLimit(seconds, m_timeLimit);
    m_log.finer(QStringLiteral("Converting to ") + format->name + QStringLiteral(": ") + output);
    // The helper keeps the error output and the timeout flag of its latest run only. They are read
    // below with no co_await in between, so no other run can replace them first.
    const std::optional<QString> result = co_await m_ffmpeg->runSync(command, timeLimit);
    if (!self) co_return output;
    if (!result) {
      // A failed run may leave a partly written file behind; without it the
      // failure cannot pass for a finished conversion.
      if (m_ffmpeg->lastRunTimedOut()) {
        m_log.severe(QStringLiteral("ffmpeg was stopped after %1 s, the time limit for a track of %2 s: %3")
                         .arg(double(timeLimit.count()) / 1000.0, 0, 'f', 1)
                         .arg(seconds, 0, 'f', 0)
                         .arg(output));
      } else {
        m_log.severe(QStringLiteral("ffmpeg failed for ") + output + QStringLiteral(": ") +
                     lastLine(m_ffmpeg->lastErrorOutput()));
      }
      const auto removeOutput = [output] { QFile::remove(output); };
      co_await runFileWork(removeOutput);
    }
    // Also reached after a failed run, once the partial file is removed, so a returned path alone
    // does not prove that ffmpeg succeeded.
    co_return output;
  }

  const QString target = *source.outputFullPath;
  const auto targetExists = [target] { return QFileInfo::exists(target); };
  // A file that already has the target's name is kept and nothing is copied over it.
  if (co_await runFileWork(targetExists)) co_return output;
  if (!self) co_return output;
  m_log.finer(QStringLiteral("Copying unchanged: ") + target);
  // Not QFile::copy: its last step needs hard links or rename flags, which
  // network shares refuse.
  const auto copy = [input, target] { return copyIntoPlaceBlocking(input, target); };
  const QString error = co_await runFileWork(copy);
  if (!self) co_return output;
  // An empty string means the copy succeeded. The exception ends in convertSource, which reports
  // and logs it.
  if (!error.isEmpty()) throw std::runtime_error(("Copy to " + target + " failed: " + error).toStdString());
  co_return output;
}

}  // namespace zd
