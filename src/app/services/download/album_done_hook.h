#pragma once

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace zd {

class AlbumModel;

// The user's command run after each finished album (to refresh a media
// server, run a tagger...). It gets the album's folder, title and artist as
// its last three arguments and as ZEMBRA_ALBUM_FOLDER, ZEMBRA_ALBUM_TITLE and
// ZEMBRA_ALBUM_ARTIST. It never runs through a shell: the command text is
// split into words once (quotes group words, nothing is expanded), so that a
// title can never become part of a command. Its exit status is logged; its
// failure is logged and changes nothing else.
//
// Each command runs in a process group of its own: stopped at its time limit,
// or when the program ends, it is stopped with every process it started.
class AlbumDoneHook : public QObject {
  Q_OBJECT
 public:
  // A command still running after this long is stopped.
  static constexpr std::chrono::minutes kTimeLimit{10};

  explicit AlbumDoneHook(QObject* parent = nullptr);
  ~AlbumDoneHook() override;

  // The store's text as an argument or environment value: without control
  // characters (C0 with NUL, DEL, C1), which a program cannot be handed or
  // would print raw; tab, line feed and carriage return become a space.
  static QString argumentText(const QString& text);

  // The words of a command line, split as a POSIX shell splits them without
  // expanding anything: blanks separate words; '...' keeps everything
  // literally; "..." keeps everything but \", \\, \$ and \` (the escaped
  // character); a backslash outside quotes keeps the next character. Nothing
  // for an unfinished quote or escape.
  static std::optional<QStringList> splitCommandLine(const QString& command);

  void setTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }
  // Commands started and not yet ended.
  int running() const { return m_running; }

  // Runs `command` for the album without waiting for it; nothing for an empty command.
  void albumFinished(const QString& command, const AlbumModel& album);
  // Runs it and completes when it has ended: true when it ran and exited with 0.
  QCoro::Task<bool> run(QString command, QString folder, QString title, QString artist);

 Q_SIGNALS:
  void runningChanged();

 private:
  void setRunning(int n);

  int m_running = 0;
  std::chrono::milliseconds m_timeLimit = kTimeLimit;
  QSet<qint64> m_processGroups;  // of the commands running
};

}  // namespace zd
