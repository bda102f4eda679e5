#include "core/process.h"

#include <QCoroSignal>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

namespace zd {

QCoro::Task<platform::ProcessResult> runProcess(QString program, QStringList arguments, ProcessOptions options) {
  platform::ProcessResult result;
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  if (!options.workingDirectory.isEmpty()) process.setWorkingDirectory(options.workingDirectory);
  if (!options.environment.isEmpty()) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : options.environment) environment.insert(name, value);
    process.setProcessEnvironment(environment);
  }
  process.setStandardInputFile(QProcess::nullDevice());
  process.start();
  // The start is told by the event loop; waiting for it here would hold the
  // window while a slow disk loads the program.
  while (process.state() == QProcess::Starting) co_await qCoro(&process, &QProcess::stateChanged);
  if (process.state() == QProcess::NotRunning && process.error() == QProcess::FailedToStart) {
    result.errorText = process.errorString();
    co_return result;
  }
  result.started = true;
  QTimer limit;
  if (options.timeLimit) {
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &process, [&process, &result]() {
      result.timedOut = true;
      process.kill();
    });
    limit.start(*options.timeLimit);
  }
  if (process.state() != QProcess::NotRunning) co_await qCoro(&process, &QProcess::finished);
  limit.stop();
  result.crashed = process.exitStatus() != QProcess::NormalExit;
  result.exitCode = result.crashed ? -1 : process.exitCode();
  if (result.crashed) result.errorText = process.errorString();
  result.standardOutput = process.readAllStandardOutput();
  result.standardError = process.readAllStandardError();
  co_return result;
}

}  // namespace zd
