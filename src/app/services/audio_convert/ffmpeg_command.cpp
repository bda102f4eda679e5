/*
 * Flattens a command into ffmpeg's argument list and runs it through the platform's runner. The
 * outcome takes one of three ways: a missing runner or a failed start throws, a nonzero exit code
 * gives nothing, and 0 gives the output path. The helper remembers the error output and timeout
 * flag of one run, so callers must read them before starting another.
 */
#include "services/audio_convert/ffmpeg_command.h"

#include "platform/ffmpeg_runner.h"
#include "platform/plugin_registry.h"

namespace zd {

namespace {

QString logLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::quiet:
      return QStringLiteral("quiet");
    case LogLevel::panic:
      return QStringLiteral("panic");
    case LogLevel::fatal:
      return QStringLiteral("fatal");
    case LogLevel::error:
      return QStringLiteral("error");
    case LogLevel::warning:
      return QStringLiteral("warning");
    case LogLevel::info:
      return QStringLiteral("info");
    case LogLevel::verbose:
      return QStringLiteral("verbose");
    case LogLevel::debug:
      return QStringLiteral("debug");
    case LogLevel::trace:
      return QStringLiteral("trace");
  }
  // Reached only by a value outside the enumeration; the switch has no default, so compilers can
  // warn about a level without a name.
  return QStringLiteral("info");
}

}  // namespace

QString ffmpegFileUrl(const QString& path) { return QStringLiteral("file:") + path; }

FFMpegInput FFMpegInput::asFile(const QString& path) {
  // ffmpeg applies input options to the next "-i", so the whitelist must stand before it.
  return FFMpegInput(
      {QStringLiteral("-protocol_whitelist"), QStringLiteral("file"), QStringLiteral("-i"), ffmpegFileUrl(path)});
}

QStringList LogLevelArgument::toArgs() const { return {QStringLiteral("-loglevel"), logLevelName(level)}; }

QStringList FFMpegCommand::toCli() const {
  QStringList cli;
  for (const FFMpegInput& input : inputs) cli += input.args;
  // Placed between the last input and the output, these act as output options; moved before an
  // input they would apply to that input.
  for (const auto& arg : args) cli += arg->toArgs();
  cli.append(ffmpegFileUrl(outputFilepath));
  return cli;
}

QCoro::Task<std::optional<QString>> FFMpegHelper::runSync(FFMpegCommand command,
                                                          std::optional<std::chrono::milliseconds> timeLimit) {
  return _runSyncOnNonWindows(std::move(command), timeLimit);
}

QCoro::Task<std::optional<QString>> FFMpegHelper::_runSyncOnNonWindows(
    FFMpegCommand command, std::optional<std::chrono::milliseconds> timeLimit) {
  // A runner given to the constructor wins; otherwise the platform's is looked up afresh for this
  // run.
  platform::FfmpegRunner* runner = m_runner ? m_runner : platform::plugin<platform::FfmpegRunner>();
  if (!runner) throw FfmpegError("no ffmpeg runner is registered");
  const QStringList arguments = command.toCli();
  // Cleared before the wait, so an exception from the runner cannot leave the previous run's
  // timeout standing.
  m_lastRunTimedOut = false;
  const platform::ProcessResult result = co_await runner->execute(arguments, timeLimit);
  // Recorded before the start check, so the output is available after a throw as well.
  m_lastErrorOutput = result.standardError;
  m_lastRunTimedOut = result.timedOut;
  if (!result.started) {
    throw FfmpegError(QStringLiteral("ffmpeg could not be started: %1")
                          .arg(result.errorText.isEmpty() ? QStringLiteral("unknown error") : result.errorText)
                          .toStdString());
  }
  if (result.exitCode != 0) co_return std::nullopt;
  co_return command.outputFilepath;
}

}  // namespace zd
