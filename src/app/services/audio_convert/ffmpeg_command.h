#pragma once

#include <QCoroTask>
#include <QList>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

namespace zd::platform {
class FfmpegRunner;
}

namespace zd {

// One ffmpeg run as its argument list: inputs, options, output file, and the
// helper that runs it through the platform's ffmpeg runner.

// ffmpeg could not be run at all (no runner, program missing, start failed).
class FfmpegError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A local file as ffmpeg must be given it: through the file protocol, so that
// a name that starts like an address ("http:...") or an option ("-") is read
// as the file it is.
QString ffmpegFileUrl(const QString& path);

class FFMpegInput {
 public:
  // The file alone: neither its name nor what it holds (a playlist pointing
  // elsewhere) can make ffmpeg open anything but local files.
  static FFMpegInput asFile(const QString& path);
  explicit FFMpegInput(QStringList args) : args(std::move(args)) {}
  QStringList args;
};

// One ffmpeg option; toArgs gives its argument strings in order.
class CliArguments {
 public:
  virtual ~CliArguments() = default;
  virtual QStringList toArgs() const = 0;
};

enum class LogLevel { quiet, panic, fatal, error, warning, info, verbose, debug, trace };

// "-loglevel" and the level's name.
class LogLevelArgument : public CliArguments {
 public:
  explicit LogLevelArgument(LogLevel level) : level(level) {}
  QStringList toArgs() const override;
  LogLevel level;
};

// "-y": an existing output file is replaced.
class OverwriteArgument : public CliArguments {
 public:
  QStringList toArgs() const override { return {QStringLiteral("-y")}; }
};

// Target bitrate in kbit/s.
class AudioBitrateArgument : public CliArguments {
 public:
  explicit AudioBitrateArgument(int bitrate) : bitrate(bitrate) {}
  QStringList toArgs() const override { return {QStringLiteral("-b:a"), QString::number(bitrate) + QLatin1Char('k')}; }
  int bitrate;
};

class AudioCodecArgument : public CliArguments {
 public:
  explicit AudioCodecArgument(QString codec) : codec(std::move(codec)) {}
  QStringList toArgs() const override { return {QStringLiteral("-c:a"), codec}; }
  QString codec;
};

class AudioSampleFormatArgument : public CliArguments {
 public:
  explicit AudioSampleFormatArgument(QString sampleFormat) : sampleFormat(std::move(sampleFormat)) {}
  QStringList toArgs() const override { return {QStringLiteral("-sample_fmt"), sampleFormat}; }
  QString sampleFormat;
};

// "0" keeps the source rate.
class AudioSamplingArgument : public CliArguments {
 public:
  explicit AudioSamplingArgument(QString sampleRate) : sampleRate(std::move(sampleRate)) {}
  QStringList toArgs() const override { return {QStringLiteral("-ar"), sampleRate}; }
  QString sampleRate;
};

// Copies an embedded cover picture stream instead of re-encoding it.
class CopyVideoCodecArgument : public CliArguments {
 public:
  QStringList toArgs() const override { return {QStringLiteral("-c:v"), QStringLiteral("copy")}; }
};

class FFMpegCommand {
 public:
  QList<FFMpegInput> inputs;
  QList<std::shared_ptr<CliArguments>> args;
  QString outputFilepath;

  // Inputs, then options, then the output file: one argument per string,
  // handed to the runner as a list (never through a shell).
  QStringList toCli() const;
};

// Prepares an ffmpeg of its own where the platform has none to offer. Here
// ffmpeg comes from the system, so there is nothing to do.
class FFMpegWindowsConfigurator {
 public:
  QCoro::Task<> initialize() { co_return; }
};

class FFMpegHelper {
 public:
  // runner: null to use the ffmpeg runner of the platform at each run.
  explicit FFMpegHelper(std::shared_ptr<FFMpegWindowsConfigurator> configurator = {},
                        platform::FfmpegRunner* runner = nullptr)
      : m_configurator(std::move(configurator)), m_runner(runner) {}

  // Runs the command and waits for its end: the output file when ffmpeg
  // returned 0, nothing otherwise (also when it ran past timeLimit and was
  // stopped). Throws FfmpegError when ffmpeg cannot run.
  QCoro::Task<std::optional<QString>> runSync(FFMpegCommand command,
                                              std::optional<std::chrono::milliseconds> timeLimit = std::nullopt);

  // The standard error of the last run (its start and its end), kept for the log of a failure.
  const QByteArray& lastErrorOutput() const { return m_lastErrorOutput; }
  // The last run was stopped at its time limit.
  bool lastRunTimedOut() const { return m_lastRunTimedOut; }

 private:
  QCoro::Task<std::optional<QString>> _runSyncOnNonWindows(FFMpegCommand command,
                                                           std::optional<std::chrono::milliseconds> timeLimit);

  std::shared_ptr<FFMpegWindowsConfigurator> m_configurator;
  platform::FfmpegRunner* m_runner;
  QByteArray m_lastErrorOutput;
  bool m_lastRunTimedOut = false;
};

}  // namespace zd
