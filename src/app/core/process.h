#pragma once

#include "platform/ffmpeg_runner.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

namespace zd {

// Bytes kept of each output of a program (standard output, standard error).
inline constexpr qsizetype kProcessOutputLimit = 256 * 1024;

struct ProcessOptions {
  QString workingDirectory;  // empty: this program's
  // Set in the program's environment, on top of this program's own.
  QList<std::pair<QString, QString>> environment;
  // A program still running after this long is stopped (killed).
  std::optional<std::chrono::milliseconds> timeLimit;
  // Started in a process group of its own (the group's id is the program's
  // process id): stopping it at its time limit then ends every process it
  // started too.
  bool ownProcessGroup = false;
  // Bytes kept of each output: its start and its end, where programs name
  // their input and give the reason of a failure; the middle is left out
  // (a line in its place says how much).
  qsizetype outputLimit = kProcessOutputLimit;
  // Told the process id as soon as there is one (before the program itself
  // may have started).
  std::function<void(qint64 pid)> started;
};

// Output of a program kept within a limit: the first eighth of it and the
// rest from the end, whole lines where possible.
class KeptOutput {
 public:
  explicit KeptOutput(qsizetype limit);
  void add(const QByteArray& data);
  QByteArray take();

 private:
  void trimTail(qsizetype keep);

  qsizetype m_headLimit;
  qsizetype m_tailLimit;
  QByteArray m_head;
  QByteArray m_tail;
  qint64 m_leftOut = 0;
};

// Runs a program with an argument list (never through a shell) and waits for
// its end through the finished signal, however long it runs unless a time
// limit is given.
QCoro::Task<platform::ProcessResult> runProcess(QString program, QStringList arguments, ProcessOptions options = {});

}  // namespace zd
