/*
 * Runs the user's command for a finished album and follows it to its end. albumFinished starts run
 * without waiting; run splits the command text, appends the album's values, waits for the process
 * and turns its result into a log line and a bool. m_running and m_processGroups describe the
 * commands in flight, and the destructor signals the groups still listed. A run may outlast the
 * hook, so after the wait it reaches members only through a QPointer.
 */
#include "services/download/album_done_hook.h"

#include "core/async.h"
#include "core/logger.h"
#include "core/process.h"
#include "model/album_model.h"

#include <QPointer>

#include <signal.h>

namespace zd {

namespace {

Logger& log() { return getLogger(QStringLiteral("AlbumDoneCommand")); }

// The last lines a failing command wrote, for the log.
QString tail(const QByteArray& output) {
  constexpr qsizetype kMax = 2000;
  const QString text = QString::fromUtf8(output.right(kMax)).trimmed();
  // The colon comes with the text, so a command that wrote nothing leaves no dangling separator in
  // the log line.
  return text.isEmpty() ? QString() : QStringLiteral(": ") + text;
}

}  // namespace

AlbumDoneHook::AlbumDoneHook(QObject* parent) : QObject(parent) {}

// A negative number makes kill address a whole process group, here the one named after the
// command's pid. The signal is only sent; nothing waits for the commands to end.
AlbumDoneHook::~AlbumDoneHook() {
  // The program ends: so do the commands it started (as Ctrl+C in a terminal
  // would have ended them, had they not a process group of their own).
  for (const qint64 group : std::as_const(m_processGroups)) {
    ::kill(-pid_t(group), SIGTERM);
    ::kill(pid_t(group), SIGTERM);  // not yet in its own group, right after the start
  }
}

QString AlbumDoneHook::argumentText(const QString& text) {
  QString out;
  out.reserve(text.size());
  // Goes by UTF-16 units. Surrogates lie above 0x9f and pass unchanged, so characters made of two
  // units stay whole.
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u == u'\t' || u == u'\n' || u == u'\r') {
      out += QLatin1Char(' ');
    } else if (u >= 0x20 && (u < 0x7f || u > 0x9f)) {
      out += c;
    }
  }
  return out;
}

std::optional<QStringList> AlbumDoneHook::splitCommandLine(const QString& command) {
  QStringList words;
  QString word;
  // Kept apart from word, because a pair of quotes with nothing between them is a word without
  // characters and must still become an argument.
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
    // A backslash escapes only the four listed characters here. Before any other it stays in the
    // word together with that character.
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
    // Quotes do not end a word, they only change how the next characters are read: a'b c'd comes
    // out as the single word "ab cd".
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
  // Raised only after the command was readable, so the early return above has no count to take
  // back.
  setRunning(m_running + 1);
  // The folder is a path on the disk, passed as it is; the titles are the store's text.
  title = argumentText(title);
  artist = argumentText(artist);
  // The values are added after the splitting, so blanks or quotes in a title stay inside one
  // argument. For "tool -q" the program is tool and its arguments are -q, folder, title and
  // artist.
  QStringList arguments = words->mid(1);
  arguments << folder << title << artist;
  ProcessOptions options;
  options.environment = {{QStringLiteral("ZEMBRA_ALBUM_FOLDER"), folder},
                         {QStringLiteral("ZEMBRA_ALBUM_TITLE"), title},
                         {QStringLiteral("ZEMBRA_ALBUM_ARTIST"), artist}};
  // Kept here: the hook may be gone when the command ends.
  const std::chrono::milliseconds timeLimit = m_timeLimit;
  options.timeLimit = timeLimit;
  options.ownProcessGroup = true;
  qint64 group = 0;
  // group lives in the coroutine's frame, which stays in place during the wait, so the reference
  // holds. The pid is noted there even if the hook is already gone.
  options.started = [self, &group](qint64 pid) {
    group = pid;
    if (self) self->m_processGroups.insert(pid);
  };

  const QString& program = words->first();
  log().info(QStringLiteral("Running the album done command %1 for \"%2\"").arg(program, title));
  // Its output goes to the log, never into the program's own (JSON lines on standard output).
  const platform::ProcessResult result = co_await runProcess(program, arguments, std::move(options));
  bool ok = false;
  // The exit code is looked at last, since it says something only about a command that started and
  // ended by itself.
  if (!result.started) {
    log().warning(QStringLiteral("The album done command %1 could not be started: %2").arg(program, result.errorText));
  } else if (result.timedOut) {
    log().warning(
        QStringLiteral("The album done command %1 was stopped after %2 s").arg(program).arg(timeLimit.count() / 1000));
  } else if (result.crashed) {
    log().warning(QStringLiteral("The album done command %1 crashed%2").arg(program, tail(result.standardError)));
  } else if (result.exitCode != 0) {
    log().warning(QStringLiteral("The album done command %1 ended with exit status %2%3")
                      .arg(program)
                      .arg(result.exitCode)
                      .arg(tail(result.standardError)));
  } else {
    log().info(QStringLiteral("The album done command %1 ended with exit status 0").arg(program));
    ok = true;
  }
  if (self) {
    // If the command never started, group is still 0 and was never inserted, so the removal
    // changes nothing, while the count must go down in either case.
    m_processGroups.remove(group);
    setRunning(m_running - 1);
  }
  co_return ok;
}

}  // namespace zd
