/*
 * Sets how much ffmpeg writes to its log, by turning an enumerator into ffmpeg's own word for the
 * level and passing it after "-loglevel".
 */
#pragma once

#include "core/ffmpeg_helper/abstract_classes/cli_arguments.h"

namespace zd {

enum class LogLevel { quiet, panic, fatal, error, warning, info, verbose, debug, trace };

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a level is added.
inline QString logLevelName(LogLevel level) {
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
  // Reached only by a value cast from outside the enumerators.
  return QStringLiteral("info");
}

class LogLevelArgument : public CliArguments {
 public:
  explicit LogLevelArgument(LogLevel level) : level(level) {}
  QStringList toArgs() const override { return {QStringLiteral("-loglevel"), logLevelName(level)}; }
  LogLevel level;
};

}  // namespace zd
