#include "core/process.h"

#include <QCoroSignal>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

#include <algorithm>

#include <signal.h>
#include <unistd.h>

namespace zd {

KeptOutput::KeptOutput(qsizetype limit)
    : m_headLimit(std::max<qsizetype>(limit, 2) / 8), m_tailLimit(std::max<qsizetype>(limit, 2) - m_headLimit) {}

void KeptOutput::add(const QByteArray& data) {
  qsizetype at = 0;
  if (m_head.size() < m_headLimit) {
    at = std::min(data.size(), m_headLimit - m_head.size());
    m_head.append(data.constData(), at);
  }
  if (at == data.size()) return;
  m_tail.append(data.constData() + at, data.size() - at);
  // Cut back now and then, not at every piece: the cut moves the kept bytes.
  if (m_tail.size() > 2 * m_tailLimit) trimTail(m_tailLimit);
}

void KeptOutput::trimTail(qsizetype keep) {
  const qsizetype cut = m_tail.size() - keep;
  if (cut <= 0) return;
  m_tail.remove(0, cut);
  m_leftOut += cut;
}

QByteArray KeptOutput::take() {
  trimTail(m_tailLimit);
  if (m_leftOut > 0) {
    // The kept end starts with a whole line.
    const qsizetype lineEnd = m_tail.indexOf('\n');
    if (lineEnd >= 0 && lineEnd + 1 < m_tail.size()) trimTail(m_tail.size() - lineEnd - 1);
  }
  QByteArray out = std::move(m_head);
  if (m_leftOut > 0) {
    if (!out.endsWith('\n')) out += '\n';
    out += "[... " + QByteArray::number(m_leftOut) + " bytes left out ...]\n";
  }
  out += m_tail;
  m_head.clear();
  m_tail.clear();
  m_leftOut = 0;
  return out;
}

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
  if (options.ownProcessGroup) process.setChildProcessModifier([]() { ::setpgid(0, 0); });
  process.setStandardInputFile(QProcess::nullDevice());
  // Read as it comes, so that neither this program nor QProcess's buffers
  // hold more than the limit of a chatty program's output.
  KeptOutput out(options.outputLimit);
  KeptOutput err(options.outputLimit);
  QObject::connect(&process, &QProcess::readyReadStandardOutput, &process,
                   [&process, &out]() { out.add(process.readAllStandardOutput()); });
  QObject::connect(&process, &QProcess::readyReadStandardError, &process,
                   [&process, &err]() { err.add(process.readAllStandardError()); });
  process.start();
  // Told at once, not when the start is confirmed: whoever stops the program
  // may have to before that.
  const qint64 pid = process.processId();
  if (options.started && pid > 0) options.started(pid);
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
    const bool group = options.ownProcessGroup;
    QObject::connect(&limit, &QTimer::timeout, &process, [&process, &result, group, pid]() {
      result.timedOut = true;
      // The program's own children (a shell's background jobs) go with it.
      if (group && pid > 0) ::kill(-pid_t(pid), SIGKILL);
      process.kill();
    });
    limit.start(*options.timeLimit);
  }
  if (process.state() != QProcess::NotRunning) co_await qCoro(&process, &QProcess::finished);
  limit.stop();
  result.crashed = process.exitStatus() != QProcess::NormalExit;
  result.exitCode = result.crashed ? -1 : process.exitCode();
  if (result.crashed) result.errorText = process.errorString();
  out.add(process.readAllStandardOutput());
  err.add(process.readAllStandardError());
  result.standardOutput = out.take();
  result.standardError = err.take();
  co_return result;
}

}  // namespace zd
