#pragma once

#include "platform/ffmpeg_runner.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>
#include <utility>

namespace zd {

struct ProcessOptions {
  QString workingDirectory;  // empty: this program's
  // Set in the program's environment, on top of this program's own.
  QList<std::pair<QString, QString>> environment;
  // A program still running after this long is stopped (killed).
  std::optional<std::chrono::milliseconds> timeLimit;
};

// Runs a program with an argument list (never through a shell) and waits for
// its end through the finished signal, however long it runs unless a time
// limit is given.
QCoro::Task<platform::ProcessResult> runProcess(QString program, QStringList arguments, ProcessOptions options = {});

}  // namespace zd
