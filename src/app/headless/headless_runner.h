#pragma once

#include "headless/json_events.h"
#include "headless/launch_options.h"
#include "headless/progress_display.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>

namespace zd {

class DownloadListsService;
class DownloadQueueService;
class Registry;

// The application without a window: the start-up sequence, the intake of the
// link, the awaiting screen's choices made by the options, the downloads, a
// progress display, and one summary line per album at the end (or, with
// --json, one JSON object per event on standard output).
class HeadlessRunner : public QObject {
  Q_OBJECT
 public:
  HeadlessRunner(Registry& registry, LaunchOptions options, FILE* out = stdout, FILE* err = stderr,
                 QObject* parent = nullptr);
  ~HeadlessRunner() override;

  // Completes with the exit status.
  QCoro::Task<int> run();
  // Starts run(); finished() tells its status (or 130 after an interruption).
  void start();
  // Ctrl+C or a termination request: pause, save the list, end with 130. A
  // second request ends at once.
  void interrupt();

  // Exit statuses.
  static constexpr int kAllFinished = 0;
  static constexpr int kAlbumFailed = 1;
  static constexpr int kUsage = 2;
  static constexpr int kUnresolved = 3;
  static constexpr int kOtherInstance = 4;
  static constexpr int kStartupFailed = 69;
  static constexpr int kInterrupted = 130;

  // How often the live display is redrawn.
  static constexpr std::chrono::milliseconds kRedrawInterval{250};

 Q_SIGNALS:
  void finished(int code);
  // Within the run, told once: the work has settled, or an interruption came.
  void settled();

 private:
  QCoro::Task<std::optional<int>> _startup();
  QCoro::Task<std::optional<int>> _addToQueue(DownloadListsService& lists);
  QCoro::Task<> _waitUntilSettled();
  bool _isSettled() const;
  void _checkSettled();
  QCoro::Task<> _interrupt();
  QCoro::Task<> _queueDownloads(DownloadQueueService& queue);
  QCoro::Task<> _runAndFinish();
  void _finish(int code);
  AlbumList _workedAlbums(const DownloadListsService& lists) const;
  void _show(const DownloadListsService& lists);
  // A line for the terminal, and a message event with --json.
  void _say(const QString& text);

  Registry& m_registry;
  LaunchOptions m_options;
  FILE* m_out;
  std::unique_ptr<ProgressDisplay> m_display;
  std::unique_ptr<JsonEvents> m_json;       // with --json
  QStringList m_worked;                     // ids of the albums this run works on, in order
  DownloadQueueService* m_queue = nullptr;  // once the run has reached its downloads
  bool m_downloadsQueued = false;
  bool m_settledTold = false;
  bool m_interrupting = false;
  std::optional<int> m_interruptedWith;
  QTimer m_redraw;
  int m_logListener = 0;
  // With ZEMBRA_MEASURE_LOOP set: the longest time between two ticks of a 10 ms timer.
  qint64 m_longestGapMs = 0;
  bool m_finished = false;
  bool m_running = false;
};

}  // namespace zd
