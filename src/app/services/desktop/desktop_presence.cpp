/*
 * Ties the download queue to the desktop around the window: taskbar progress, status icon,
 * notifications, and whether closing hides the window or quits. Signals from the list model, the
 * queue and the pipeline lead to onListChanged, which looks for ended albums, then for the end of
 * the round, then publishes one progress value. m_open and m_round carry what has been seen from
 * one pass to the next. Closing and quitting share hasWork, the question in confirmThenQuit and
 * the final step in quitNow. Platform plugins are looked up at the moment of use, and each may be
 * absent.
 */
#include "services/desktop/desktop_presence.h"

#include "core/async.h"
#include "core/quit_request.h"
#include "core/ui/dialogs.h"
#include "model/local/app_settings.h"
#include "platform/desktop_notifications.h"
#include "platform/plugin_registry.h"
#include "platform/status_icon.h"
#include "platform/taskbar_progress.h"
#include "platform/window_manager.h"
#include "services/download/album_list_model.h"
#include "services/download/download_lists_service.h"
#include "services/download/download_queue_service.h"
#include "services/download/purchase_intake_service.h"
#include "services/download/state_rules.h"
#include "services/download/track_pipeline_service.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace zd {

namespace {

// Notifications with this tag replace each other: one for the queue at a time.
const QString kQueueTag = QStringLiteral("queue");

// Converting and tagging count as complete, so the share follows the bytes fetched and not the
// work left. Failed and canceled tracks also count 1.0, because at 0.0 they would keep the bar
// from ever nearing its end.
double trackShare(const TrackModel& track) {
  switch (track.currentState) {
    case ProductState::downloaded:
    case ProductState::converting:
    case ProductState::converted:
    case ProductState::addingMetadata:
    case ProductState::finished:
    case ProductState::canceled:
    case ProductState::error:
      return 1.0;
    case ProductState::downloading:
      // The total can be unset or zero, which must not reach the division. 30 of 120 bytes give
      // 0.25, and the clamp holds the share at 1.0 if more bytes arrive than were announced.
      if (track.bytesTotal && *track.bytesTotal > 0)
        return std::clamp(double(track.bytesReceived) / double(*track.bytesTotal), 0.0, 1.0);
      return 0.0;
    default:
      return 0.0;
  }
}

QString albumName(const AlbumModel& album) {
  const QString artist = album.artist.value_or(QString());
  return artist.isEmpty() ? album.title : artist + QStringLiteral(" – ") + album.title;
}

// Qt sends an empty role list when any role may have changed, so it has to count as a match.
bool touchesStateOrProgress(const QList<int>& roles) {
  if (roles.isEmpty()) return true;
  for (int role : roles) {
    if (AlbumListModel::stateRoles().contains(role) || AlbumListModel::progressRoles().contains(role)) return true;
  }
  return false;
}

}  // namespace

DesktopPresence::DesktopPresence(Dialogs& dialogs, QObject* parent)
    : QObject(parent), m_dialogs(dialogs), m_quit([]() { QCoreApplication::quit(); }) {}

DesktopPresence::~DesktopPresence() {
  for (const auto& c : m_connections) disconnect(c);
  setQuitHandler({});
  if (auto* window = platform::plugin<platform::WindowManager>()) {
    window->setCloseHandler({});
    window->setVisibilityListener({});
  }
  if (auto* icon = platform::plugin<platform::StatusIcon>()) {
    icon->setHandlers({});
    icon->setVisible(false);
  }
  // An empty m_shown means that the taskbar entry carries nothing from here, so there is nothing
  // to wipe.
  if (m_shown) {
    if (auto* taskbar = platform::plugin<platform::TaskbarProgress>()) taskbar->update(std::nullopt, 0);
  }
}

void DesktopPresence::install() {
  // The handlers are held by the plugins and not by this object, so they capture a QPointer, which
  // reads null once the object is gone.
  QPointer<DesktopPresence> self(this);
  const auto quit = [self]() {
    if (self) fireAndForget(self->quitRequested(), QStringLiteral("DesktopPresence.quitRequested"));
  };
  setQuitHandler(quit);
  if (auto* window = platform::plugin<platform::WindowManager>()) {
    window->setCloseHandler([self]() {
      if (self) self->closeRequested();
    });
    // The window can become visible without showWindow, and that must end the background mode too.
    // Hiding is ignored, since goToBackground sets the flag itself after it hides the window.
    window->setVisibilityListener([self](bool visible) {
      if (self && visible) self->setInBackground(false);
    });
  }
  if (auto* icon = platform::plugin<platform::StatusIcon>()) {
    icon->setHandlers({[self]() {
                         if (self) self->showWindow();
                       },
                       quit});
  }
}

void DesktopPresence::attach(Downloads downloads, AppSettings* settings) {
  // Stands before the early return, so that a call with the same queue and lists still replaces
  // the settings.
  m_settings = settings;
  if (downloads.queue == m_queue && downloads.lists == m_lists) return;
  for (const auto& c : m_connections) disconnect(c);
  m_connections.clear();
  m_lists = downloads.lists;
  m_queue = downloads.queue;
  m_pipeline = downloads.pipeline;
  m_intake = downloads.intake;
  // These ids and counts describe the former queue. Carried over, they would mix its albums into
  // the first round of the new one.
  m_open.clear();
  m_round.clear();
  m_endedInRound = m_errorsInRound = 0;
  if (!m_lists || !m_queue) return;
  QAbstractItemModel* model = m_lists->downloadListModel();
  const auto changed = [this]() { onListChanged(); };
  m_connections << connect(model, &QAbstractItemModel::dataChanged, this,
                           [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                             if (touchesStateOrProgress(roles)) onListChanged();
                           });
  m_connections << connect(model, &QAbstractItemModel::rowsInserted, this, changed);
  m_connections << connect(model, &QAbstractItemModel::rowsRemoved, this, changed);
  m_connections << connect(model, &QAbstractItemModel::modelReset, this, changed);
  // This signal and the next do not come from the model, yet checkAllDone asks the queue for
  // active work and hasSettled asks the pipeline for waiting retries, so both must start a pass as
  // well.
  m_connections << connect(m_queue, &DownloadQueueService::activeWorkChanged, this, changed);
  if (m_pipeline) m_connections << connect(m_pipeline, &TrackPipelineService::retriesWaitingChanged, this, changed);
  // Albums already in the list send no signal for being there, so the first pass is made by hand.
  onListChanged();
}

bool DesktopPresence::hasWork() const { return m_queue && m_queue->hasActiveWork(); }

bool DesktopPresence::notificationsOn() const { return !m_settings || m_settings->desktopNotifications(); }

// Without a window manager the window counts as inactive, so notifications are still sent.
bool DesktopPresence::windowActive() const {
  auto* window = platform::plugin<platform::WindowManager>();
  return window && window->isActive();
}

// --- closing and quitting ---------------------------------------------------

void DesktopPresence::closeRequested() {
  // A second close while the question is open could otherwise hide the window in which it is
  // asked.
  if (m_asking) return;
  if (!hasWork()) {
    quitNow();
    return;
  }
  goToBackground();
  // goToBackground returns nothing. It leaves the flag unset when the icon or the window manager
  // is of no use, so the flag tells whether it worked.
  if (m_inBackground) return;
  // No status area to stand for the window: quitting is the only way out.
  fireAndForget(confirmThenQuit(), QStringLiteral("DesktopPresence.confirmThenQuit"));
}

QCoro::Task<> DesktopPresence::quitRequested() {
  if (m_asking) co_return;
  if (!hasWork()) {
    quitNow();
    co_return;
  }
  co_await confirmThenQuit();
}

QCoro::Task<> DesktopPresence::confirmThenQuit() {
  QPointer<DesktopPresence> self(this);
  m_asking = true;
  // The question is asked in the window.
  showWindow();
  const bool quit = co_await m_dialogs.showQuitWhileDownloadingDialog();
  // The object may be destroyed while the dialog waits for its answer, so this check comes before
  // any member is touched.
  if (!self) co_return;
  m_asking = false;
  if (quit) quitNow();
}

void DesktopPresence::quitNow() {
  setInBackground(false);
  if (m_shown) {
    if (auto* taskbar = platform::plugin<platform::TaskbarProgress>()) taskbar->update(std::nullopt, 0);
    // With m_shown empty, the destructor does not clear the taskbar a second time.
    m_shown.reset();
  }
  // The partial files stay; the next start resumes them.
  if (m_quit) m_quit();
}

void DesktopPresence::goToBackground() {
  auto* icon = platform::plugin<platform::StatusIcon>();
  auto* window = platform::plugin<platform::WindowManager>();
  if (!icon || !window || !icon->isAvailable()) return;
  //% "Show"
  const QString show = qtTrId("status_icon_show");
  //% "Quit"
  const QString quit = qtTrId("btn_quit");
  icon->setMenuTexts(show, quit);
  // onListChanged leaves the tooltip alone while the window is shown, so it is brought up to date
  // before the icon appears.
  updateStatusTexts(currentProgress());
  icon->setVisible(true);
  // The window is hidden only once the icon reports itself visible. Otherwise the user could be
  // left with neither of them.
  if (!icon->isVisible()) return;
  window->hide();
  setInBackground(true);
  // Told once in the life of this object. With notifications off the flag stays unset, so a later
  // trip to the background can still tell it.
  if (m_toldBackground || !notificationsOn()) return;
  m_toldBackground = true;
  //% "Downloads continue in the background"
  const QString title = qtTrId("notify_background_title");
  //% "Zembra Downloader keeps running in the panel. Click its icon to open the window again."
  notify(title, qtTrId("notify_background_body"), QString());
}

// Leaving the background removes the icon, but entering does not show it, because goToBackground
// has to show and check it first. An unchanged value returns early, so showWindow may call this
// even when the visibility listener already has.
void DesktopPresence::setInBackground(bool on) {
  if (m_inBackground == on) return;
  m_inBackground = on;
  if (!on) {
    if (auto* icon = platform::plugin<platform::StatusIcon>()) icon->setVisible(false);
  }
  Q_EMIT inBackgroundChanged();
}

void DesktopPresence::showWindow() {
  if (auto* window = platform::plugin<platform::WindowManager>()) {
    window->show();
    window->restore();
    window->focus();
  }
  setInBackground(false);
}

// --- following the queue ----------------------------------------------------

void DesktopPresence::onListChanged() {
  if (!m_lists || !m_queue) return;
  checkAlbums();
  checkAllDone();
  // Once per change, for the taskbar and the status icon's tooltip alike.
  const QueueProgress now = currentProgress();
  updateProgress(now);
  if (m_inBackground) updateStatusTexts(now);
}

// An error settles only when all tracks have ended and no failed one may still be retried. With
// one track finished, one in error and one downloading the answer is false. Once the third ends,
// it stays false while retries wait and the failed track has not used up its own.
bool DesktopPresence::hasSettled(const AlbumModel& album) const {
  if (album.currentState == ProductState::finished || album.currentState == ProductState::canceled) return true;
  if (album.currentState != ProductState::error) return false;
  // An album reads error as soon as one track failed, while others may still
  // be at work or a failed one waits for its automatic retry.
  const bool retriesWaiting = m_pipeline && m_pipeline->retriesWaiting() > 0;
  for (const auto& track : album.tracks) {
    if (!rules::hasEnded(track->currentState)) return false;
    if (retriesWaiting && track->currentState == ProductState::error && !rules::isFinalFailure(track->retryCount))
      return false;
  }
  return true;
}

void DesktopPresence::checkAlbums() {
  QSet<QString> present;
  for (const AlbumModelPtr& album : m_lists->downloadList()) {
    present.insert(album->id);
    if (!rules::hasEnded(album->currentState)) {
      // A retried album that leaves its ended state is entered again here, so its next end is
      // announced as well.
      m_open.insert(album->id);
      if (rules::isUnderWay(album->currentState)) m_round.insert(album->id);
      continue;
    }
    // An ended album missing from m_open was either told already or had ended before it was first
    // seen, such as an old entry present at attach. Neither is announced.
    if (!m_open.contains(album->id) || !hasSettled(*album)) continue;
    m_open.remove(album->id);
    albumEnded(*album);
  }
  // Forgets open albums that were removed from the list. m_round needs no such step, as
  // checkAllDone looks only at albums still listed.
  m_open.intersect(present);
}

void DesktopPresence::albumEnded(const AlbumModel& album) {
  // Canceled albums are not counted, so a round in which all were canceled closes without a
  // message.
  if (album.currentState == ProductState::canceled) return;
  const bool failed = album.currentState == ProductState::error;
  // Counted before the checks below, because the closing message needs the full numbers even if
  // single endings were not shown.
  ++m_endedInRound;
  if (failed) ++m_errorsInRound;
  if (!notificationsOn() || windowActive()) return;
  if (failed) {
    //% "Album not downloaded"
    const QString title = qtTrId("notify_album_error_title");
    //% "%1 could not be downloaded completely. Open the queue to retry it."
    notify(title, qtTrId("notify_album_error_body").arg(albumName(album)), QString());
  } else {
    //% "Album downloaded"
    const QString title = qtTrId("notify_album_done_title");
    // The shared tag lets the next finished album or the closing message replace this one. A
    // failure is sent without that tag, so these do not replace it.
    notify(title, albumName(album), kQueueTag);
  }
}

void DesktopPresence::checkAllDone() {
  // The round is emptied once it has closed, so later passes stop here and the closing message is
  // not repeated.
  if (m_round.isEmpty() || m_queue->hasActiveWork()) return;
  for (const AlbumModelPtr& album : m_lists->downloadList()) {
    if (m_round.contains(album->id) && !(rules::hasEnded(album->currentState) && hasSettled(*album))) return;
  }
  // Every album of this round ended (or left the queue).
  const int ended = m_endedInRound;
  const int errors = m_errorsInRound;
  // The round is over whether or not anyone is told, so it is reset before the checks for
  // notifying, and the counts are copied first.
  m_round.clear();
  m_endedInRound = m_errorsInRound = 0;
  if (ended == 0 || !notificationsOn() || windowActive()) return;
  //% "All downloads finished"
  const QString title = qtTrId("notify_all_done_title");
  //% "Every album in the queue has been downloaded."
  const QString done = qtTrId("notify_all_done_body");
  //% "Some albums could not be downloaded. Open the queue to retry them."
  const QString withErrors = qtTrId("notify_all_done_errors_body");
  notify(title, errors > 0 ? withErrors : done, kQueueTag);
}

// underWay counts over the whole list, progress over the round alone. Tracks weigh the same
// whatever their size: one finished, one half fetched and two not begun give (1.0 + 0.5 + 0 + 0) /
// 4 = 0.375.
DesktopPresence::QueueProgress DesktopPresence::queueProgress(const AlbumList& albums, const QSet<QString>& round) {
  QueueProgress p;
  int parts = 0;
  double done = 0;
  bool open = false;
  for (const AlbumModelPtr& album : albums) {
    if (rules::isUnderWay(album->currentState)) ++p.underWay;
    if (!round.contains(album->id)) continue;
    if (!rules::hasEnded(album->currentState)) open = true;
    for (const auto& track : album->tracks) {
      ++parts;
      done += trackShare(*track);
    }
  }
  // When all albums of the round have ended, progress stays empty instead of reading 1.0, which
  // lets updateProgress clear the bar. Albums without tracks add no parts, hence the test before
  // dividing.
  if (open && parts > 0) p.progress = done / parts;
  return p;
}

DesktopPresence::QueueProgress DesktopPresence::currentProgress() const {
  return m_lists ? queueProgress(m_lists->downloadList(), m_round) : QueueProgress{};
}

void DesktopPresence::updateProgress(const QueueProgress& now) {
  const bool cleared = !now.progress && now.underWay == 0;
  if (!m_shown && cleared) return;
  // The comparison is with the value last shown, not the one last computed, so small steps add up.
  // After 0.500 was shown, 0.504 and 0.508 are skipped and 0.511 goes through.
  if (m_shown && m_shown->underWay == now.underWay && m_shown->progress.has_value() == now.progress.has_value() &&
      (!now.progress || std::abs(*now.progress - *m_shown->progress) < 0.01)) {
    return;
  }
  if (cleared) {
    m_shown.reset();
  } else {
    m_shown = now;
  }
  if (auto* taskbar = platform::plugin<platform::TaskbarProgress>()) taskbar->update(now.progress, now.underWay);
}

void DesktopPresence::updateStatusTexts(const QueueProgress& now) {
  auto* icon = platform::plugin<platform::StatusIcon>();
  if (!icon) return;
  QString text;
  // The percentage is rounded down, so 0.996 reads 99 and a round does not claim 100 too early.
  if (now.progress) {
    //% "Downloaded: %1%"
    text = qtTrId("status_icon_progress").arg(int(std::floor(*now.progress * 100)));
    //% "Albums in progress: %1"
    if (now.underWay > 0) text += QLatin1Char('\n') + qtTrId("status_icon_albums").arg(now.underWay);
  } else {
    text = qtTrId("notify_all_done_title");
  }
  icon->setToolTip(QCoreApplication::applicationName(), text);
}

void DesktopPresence::notify(const QString& title, const QString& body, const QString& tag) {
  auto* notifications = platform::plugin<platform::DesktopNotifications>();
  if (!notifications) return;
  platform::Notification n;
  n.title = title;
  n.body = body;
  n.tag = tag;
  //% "Show downloads"
  n.actionLabel = qtTrId("notify_action_show");
  // A notification may be clicked long after it was sent, when this object no longer exists.
  QPointer<DesktopPresence> self(this);
  n.onActivated = [self]() {
    if (!self) return;
    self->showWindow();
    if (self->m_intake) Q_EMIT self->m_intake->showDownloadsRequested();
  };
  notifications->notify(std::move(n));
}

}  // namespace zd
