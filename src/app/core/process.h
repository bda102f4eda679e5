#pragma once

#include "platform/ffmpeg_runner.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

namespace zd {

// Runs a program with an argument list (never through a shell) and waits for
// its end through the finished signal, however long it runs.
QCoro::Task<platform::ProcessResult> runProcess(QString program, QStringList arguments, QString workingDirectory = {});

}  // namespace zd
