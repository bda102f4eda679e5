/*
 * Runs an ffmpeg command on a platform runner and turns the process result into the output path,
 * nothing, or an FfmpegError. The error output and time-out flag of the latest run stay in
 * members, so read them before starting another run on the same helper.
 */
#include "core/ffmpeg_helper/helpers/ffmpeg_helper.h"

#include "platform/ffmpeg_runner.h"
#include "platform/plugin_registry.h"

namespace zd {

FFMpegHelper::FFMpegHelper(std::shared_ptr<FFMpegWindowsConfigurator> configurator, platform::FfmpegRunner* runner)
    : m_configurator(std::move(configurator)), m_runner(runner) {}

QCoro::Task<std::optional<QString>> FFMpegHelper::runSync(FFMpegCommand command,
                                                          std::optional<std::chrono::milliseconds> timeLimit) {
  return _runSyncOnNonWindows(std::move(command), timeLimit);
}

// The command is taken by value: the coroutine keeps it across the wait and reads outputFilepath
// afterwards.
QCoro::Task<std::optional<QString>> FFMpegHelper::_runSyncOnNonWindows(
    FFMpegCommand command, std::optional<std::chrono::milliseconds> timeLimit) {
  platform::FfmpegRunner* runner = m_runner ? m_runner : platform::plugin<platform::FfmpegRunner>();
  if (!runner) throw FfmpegError("no ffmpeg runner is registered");
  const QStringList arguments = command.toCli();
  // Cleared before the wait, so a run still in progress does not show the previous run's time-out.
  m_lastRunTimedOut = false;
  const platform::ProcessResult result = co_await runner->execute(arguments, timeLimit);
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
