#pragma once

#include "model/product_model.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace zd {

class AppSettings;
class Dialogs;
class DownloadListsService;
class DownloadQueueService;
class PurchaseIntakeService;
class TrackPipelineService;

// How the running application shows itself outside its window: what closing
// the window and quitting do while downloads run, the status icon while the
// window is hidden, notifications when albums end, and the progress on the
// taskbar entry. It speaks to the platform's status icon, notifications,
// taskbar progress and window manager when the host registered them, and
// does nothing of what the platform lacks. Made only with a window.
class DesktopPresence : public QObject {
  Q_OBJECT
 public:
  // dialogs: where the question before quitting is asked.
  explicit DesktopPresence(Dialogs& dialogs, QObject* parent = nullptr);
  ~DesktopPresence() override;

  // Takes over the window's close, Ctrl+Q and the status icon's entries.
  void install();
  // Follows the download service from now on (again only for another one).
  // settings: whose switch turns notifications off; null counts as on.
  struct Downloads {
    DownloadListsService* lists = nullptr;
    DownloadQueueService* queue = nullptr;
    TrackPipelineService* pipeline = nullptr;  // its retries waiting
    PurchaseIntakeService* intake = nullptr;   // asked to show the queue
  };
  void attach(Downloads downloads, AppSettings* settings);

  // The window's close: with nothing under way the application quits; with
  // work, it goes on in the background behind the status icon, or, where the
  // desktop has no status area, quits after asking.
  void closeRequested();
  // Ctrl+Q or the status icon's Quit: asks first while work is under way.
  QCoro::Task<> quitRequested();
  // Shows and raises the window (and leaves the background).
  void showWindow();
  // The window is hidden and the status icon stands for it.
  bool inBackground() const { return m_inBackground; }

  // What quitting does; the application's quit unless a test replaces it.
  void setQuitAction(std::function<void()> quit) { m_quit = std::move(quit); }

  struct QueueProgress {
    std::optional<double> progress;  // of the albums of this round; none when nothing is left to do
    int underWay = 0;                // albums queued or at work
    friend bool operator==(const QueueProgress&, const QueueProgress&) = default;
  };
  // Progress of the albums whose ids are in `round`: each track counts as one
  // part, a downloading track with the share of its bytes that arrived.
  static QueueProgress queueProgress(const AlbumList& albums, const QSet<QString>& round);

 Q_SIGNALS:
  void inBackgroundChanged();

 private:
  bool hasWork() const;
  bool notificationsOn() const;
  bool windowActive() const;
  void quitNow();
  void goToBackground();
  void setInBackground(bool on);
  QCoro::Task<> confirmThenQuit();
  void onListChanged();
  void checkAlbums();
  // The album ended for good: finished, or in error with no retry to come.
  bool hasSettled(const AlbumModel& album) const;
  void albumEnded(const AlbumModel& album);
  void checkAllDone();
  QueueProgress currentProgress() const;
  void updateProgress(const QueueProgress& now);
  void updateStatusTexts(const QueueProgress& now);
  void notify(const QString& title, const QString& body, const QString& tag);

  Dialogs& m_dialogs;
  QPointer<DownloadListsService> m_lists;
  QPointer<DownloadQueueService> m_queue;
  QPointer<TrackPipelineService> m_pipeline;
  QPointer<PurchaseIntakeService> m_intake;
  QPointer<AppSettings> m_settings;
  std::function<void()> m_quit;
  bool m_inBackground = false;
  bool m_toldBackground = false;
  bool m_asking = false;
  // Albums seen queued or at work whose end has not been told yet.
  QSet<QString> m_open;
  // The albums of this round: from the first one queued until the queue is done.
  QSet<QString> m_round;
  int m_endedInRound = 0;
  int m_errorsInRound = 0;
  std::optional<QueueProgress> m_shown;
  QList<QMetaObject::Connection> m_connections;
};

}  // namespace zd
