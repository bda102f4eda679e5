#pragma once

#include "platform/plugin.h"

#include <QByteArray>
#include <QCoroTask>
#include <QStringList>

#include <chrono>
#include <optional>

namespace zd::platform {

struct ProcessResult {
  bool started = false;  // false when the program could not be run at all
  bool crashed = false;
  int exitCode = -1;
  QByteArray standardOutput;
  QByteArray standardError;
  QString errorText;      // why it did not start or crashed
  bool timedOut = false;  // stopped at its time limit (then also crashed)
};

// Runs the ffmpeg program with an argument list (never through a shell).
class FfmpegRunner : public PluginOf<PluginKind::ffmpegRunner> {
 public:
  // A run still going after timeLimit is stopped (then timedOut).
  virtual QCoro::Task<ProcessResult> execute(QStringList arguments,
                                             std::optional<std::chrono::milliseconds> timeLimit = std::nullopt) = 0;
  // Path of the program that execute() runs; empty when none was found.
  virtual QString programPath() const = 0;
};

}  // namespace zd::platform
