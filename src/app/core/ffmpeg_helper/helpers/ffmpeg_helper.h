#pragma once

#include "core/ffmpeg_helper/ffmpeg/ffmpeg_command.h"
#include "core/ffmpeg_helper/helpers/ffmpeg_windows_configurator.h"

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

namespace zd::platform {
class FfmpegRunner;
}

namespace zd {

// ffmpeg could not be run at all (no runner, program missing, start failed).
class FfmpegError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class FFMpegHelper {
 public:
  // runner: null to use the ffmpeg runner of the platform at each run.
  explicit FFMpegHelper(std::shared_ptr<FFMpegWindowsConfigurator> configurator,
                        platform::FfmpegRunner* runner = nullptr);

  // Runs the command and waits for its end: the output file when ffmpeg
  // returned 0, nothing otherwise (also when it ran past timeLimit and was
  // stopped). Throws FfmpegError when ffmpeg cannot run.
  QCoro::Task<std::optional<QString>> runSync(FFMpegCommand command,
                                              std::optional<std::chrono::milliseconds> timeLimit = std::nullopt);

  const std::shared_ptr<FFMpegWindowsConfigurator>& configurator() const { return m_configurator; }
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
