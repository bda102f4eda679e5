#include "services/download/album_done_hook.h"

#include "core/async.h"
#include "core/logger.h"
#include "model/album_model.h"

#include <QCoroSignal>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

namespace zd {

namespace {

Logger& log() { return getLogger(QStringLiteral("AlbumDoneCommand")); }

// The last lines a failing command wrote, for the log.
QString tail(const QByteArray& output) {
  constexpr qsizetype kMax = 2000;
  const QString text = QString::fromUtf8(output.right(kMax)).trimmed();
  return text.isEmpty() ? QString() : QStringLiteral(": ") + text;
}

}  // namespace

AlbumDoneHook::AlbumDoneHook(QObject* parent) : QObject(parent) {}

std::optional<QStringList> AlbumDoneHook::splitCommandLine(const QString& command) {
  QStringList words;
  QString word;
  bool inWord = false;
  enum class Quote { none, single, dbl } quote = Quote::none;
  for (qsizetype i = 0; i < command.size(); ++i) {
    const QChar c = command.at(i);
    if (quote == Quote::single) {
      if (c == QLatin1Char('\'')) {
        quote = Quote::none;
      } else {
        word += c;
      }
      continue;
    }
    if (quote == Quote::dbl) {
      if (c == QLatin1Char('"')) {
        quote = Quote::none;
      } else if (c == QLatin1Char('\\') && i + 1 < command.size() &&
                 QStringLiteral("\"\\$`").contains(command.at(i + 1))) {
        word += command.at(++i);
      } else if (c == QLatin1Char('\\') && i + 1 >= command.size()) {
        return std::nullopt;
      } else {
        word += c;
      }
      continue;
    }
    if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')) {
      if (inWord) words << word;
      word.clear();
      inWord = false;
      continue;
    }
    inWord = true;
    if (c == QLatin1Char('\'')) {
      quote = Quote::single;
    } else if (c == QLatin1Char('"')) {
      quote = Quote::dbl;
    } else if (c == QLatin1Char('\\')) {
      if (i + 1 >= command.size()) return std::nullopt;
      word += command.at(++i);
    } else {
      word += c;
    }
  }
  if (quote != Quote::none) return std::nullopt;
  if (inWord) words << word;
  return words;
}

void AlbumDoneHook::setRunning(int n) {
  if (m_running == n) return;
  m_running = n;
  Q_EMIT runningChanged();
}

void AlbumDoneHook::albumFinished(const QString& command, const AlbumModel& album) {
  if (command.trimmed().isEmpty()) return;
  fireAndForget(run(command, album.outputFolder.value_or(QString()), album.title, album.artist.value_or(QString())),
                QStringLiteral("AlbumDoneHook.albumFinished"));
}

QCoro::Task<bool> AlbumDoneHook::run(QString command, QString folder, QString title, QString artist) {
  const std::optional<QStringList> words = splitCommandLine(command);
  if (!words || words->isEmpty()) {
    log().warning(QStringLiteral("The album done command cannot be read (an unfinished quote?): ") + command);
    co_return false;
  }
  QPointer<AlbumDoneHook> self(this);
  setRunning(m_running + 1);
  QProcess process;
  process.setProgram(words->first());
  QStringList arguments = words->mid(1);
  arguments << folder << title << artist;
  process.setArguments(arguments);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("ZEMBRA_ALBUM_FOLDER"), folder);
  environment.insert(QStringLiteral("ZEMBRA_ALBUM_TITLE"), title);
  environment.insert(QStringLiteral("ZEMBRA_ALBUM_ARTIST"), artist);
  process.setProcessEnvironment(environment);
  // Its output goes to the log, never into the program's own (JSON lines on standard output).
  process.setStandardInputFile(QProcess::nullDevice());
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, &process, [&process]() { process.kill(); });
  bool timedOut = false;
  QObject::connect(&limit, &QTimer::timeout, &process, [&timedOut]() { timedOut = true; });

  log().info(QStringLiteral("Running the album done command %1 for \"%2\"").arg(words->first(), title));
  process.start();
  bool ok = false;
  if (!process.waitForStarted(-1) && process.state() == QProcess::NotRunning) {
    log().warning(QStringLiteral("The album done command %1 could not be started: %2")
                      .arg(words->first(), process.errorString()));
  } else {
    limit.start(m_timeLimit);
    if (process.state() != QProcess::NotRunning) co_await qCoro(&process, &QProcess::finished);
    limit.stop();
    const QByteArray errors = process.readAllStandardError();
    if (timedOut) {
      log().warning(QStringLiteral("The album done command %1 was stopped after %2 s")
                        .arg(words->first())
                        .arg(m_timeLimit.count() / 1000));
    } else if (process.exitStatus() != QProcess::NormalExit) {
      log().warning(QStringLiteral("The album done command %1 crashed%2").arg(words->first(), tail(errors)));
    } else if (process.exitCode() != 0) {
      log().warning(QStringLiteral("The album done command %1 ended with exit status %2%3")
                        .arg(words->first())
                        .arg(process.exitCode())
                        .arg(tail(errors)));
    } else {
      log().info(QStringLiteral("The album done command %1 ended with exit status 0").arg(words->first()));
      ok = true;
    }
  }
  if (self) setRunning(m_running - 1);
  co_return ok;
}

}  // namespace zd
