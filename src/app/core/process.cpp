#include "core/process.h"

#include <QCoroSignal>
#include <QProcess>

namespace zd {

QCoro::Task<platform::ProcessResult> runProcess(QString program, QStringList arguments, QString workingDirectory) {
  platform::ProcessResult result;
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  if (!workingDirectory.isEmpty()) process.setWorkingDirectory(workingDirectory);
  process.setStandardInputFile(QProcess::nullDevice());
  process.start();
  if (!process.waitForStarted(-1) && process.state() == QProcess::NotRunning) {
    result.errorText = process.errorString();
    co_return result;
  }
  result.started = true;
  if (process.state() != QProcess::NotRunning) co_await qCoro(&process, &QProcess::finished);
  result.crashed = process.exitStatus() != QProcess::NormalExit;
  result.exitCode = result.crashed ? -1 : process.exitCode();
  if (result.crashed) result.errorText = process.errorString();
  result.standardOutput = process.readAllStandardOutput();
  result.standardError = process.readAllStandardError();
  co_return result;
}

}  // namespace zd
