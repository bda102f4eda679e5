/*
 * Presents the download queue and passes the user's commands on to the services that hold it.
 * Signals from the list and queue services lead to updateControls and updateProgressText, which
 * recompute from the current lists and emit only when the outcome differs from the cached one. In
 * the other direction, the view's presses start coroutines without waiting for them, and these
 * call the queue or editing service. The services are held through QPointer and tested before use,
 * since they may be gone by the time a request or signal arrives.
 */
#include "views/downloads/downloads_controller.h"

#include "core/app_localizations.h"
#include "core/async.h"
#include "core/download_manager/content_length.h"
#include "core/logger.h"
#include "core/ui/dialogs.h"
#include "core/units_text.h"
#include "platform/plugin_registry.h"
#include "platform/url_opener.h"
#include "services/database/database_service.h"
#include "services/download/album_list_model.h"
#include "services/download/download_lists_service.h"
#include "services/download/download_queue_service.h"
#include "services/download/list_editing_service.h"
#include "services/download/transfer_progress.h"

#include <QCoroTimer>
#include <QUrl>

namespace zd {

DownloadsController::DownloadsController(DownloadListsService& lists, DownloadQueueService& queue,
                                         ListEditingService& editing, DatabaseService& database, Dialogs& dialogs,
                                         QObject* parent)
    : BaseController(QStringLiteral("DownloadsController"), parent),
      m_lists(&lists),
      m_queue(&queue),
      m_editing(&editing),
      m_database(&database),
      m_dialogs(dialogs) {
  connect(m_lists, &DownloadListsService::countsChanged, this, &DownloadsController::updateControls);
  connect(m_queue, &DownloadQueueService::isPausedChanged, this, &DownloadsController::updateControls);
  connect(m_lists, &DownloadListsService::downloadListChanged, this, &DownloadsController::updateControls);
  // Signal to signal: the running count is not cached here, so the view simply reads it again from
  // the service.
  connect(m_queue, &DownloadQueueService::simultaneousDownloadsChanged, this,
          &DownloadsController::simultaneousDownloadsChanged);
  connect(m_queue, &DownloadQueueService::downloadSpeedChanged, this, &DownloadsController::updateProgressText);
  connect(m_lists, &DownloadListsService::countsChanged, this, &DownloadsController::updateProgressText);
  // The progress text contains translated words, so a language change has to rebuild it even when
  // no figure has moved.
  connect(&AppLocalizations::instance(), &AppLocalizations::languageChanged, this,
          &DownloadsController::updateProgressText);
  // The first state is stored directly, without a signal, so that the properties are right from
  // the first read.
  m_controls = rules::queueControls(m_lists->downloadList(), m_queue->isPaused());
  m_isEmpty = m_lists->downloadList().isEmpty();
  updateProgressText();
}

QString DownloadsController::progressTextFor(double speed, std::optional<qint64> remaining) {
  // No speed means no text at all; this also keeps the division below from dividing by zero.
  if (speed <= 0) return {};
  const QString amount = speedAmountText(speed);
  //% "%1/s"
  QString text = qtTrId("queue_speed").arg(amount);
  // Unknown or zero remaining bytes leave the speed on its own. Otherwise the time is bytes over
  // bytes per second: 370000000 left at 2000000 per second gives 185 seconds. The speed is a
  // double, so the division keeps its fraction.
  if (remaining && *remaining > 0)
    //% "%1 left"
    text += QStringLiteral(" · ") + qtTrId("queue_time_left").arg(durationText(*remaining / speed));
  return text;
}

void DownloadsController::updateProgressText() {
  QString text;
  // When nothing is in progress or the queue is paused, the text stays empty, which clears
  // whatever was shown before.
  if (m_lists && m_queue && m_lists->inProgressCount() > 0 && !m_queue->isPaused()) {
    // Starts as a known zero. An empty optional later means that the sum cannot be told, which is
    // different from nothing being left.
    std::optional<qint64> remaining = 0;
    for (const AlbumModelPtr& album : m_lists->downloadList()) {
      if (!rules::isUnderWay(album->currentState)) continue;
      const AlbumTransfer transfer = albumTransfer(*album);
      // An album whose downloads have not told their sizes yet: no time left.
      if (transfer.total <= 0) {
        // One unknown size makes the whole sum unknown. The loop must stop here, because the
        // addition below would dereference the empty optional on the next album.
        remaining.reset();
        break;
      }
      *remaining = saturatingAdd(*remaining, std::max<qint64>(0, transfer.total - transfer.received));
    }
    text = progressTextFor(m_queue->downloadSpeed(), remaining);
  }
  // Speed changes can arrive often; the view is only told when the wording really differs.
  if (text == m_progressText) return;
  m_progressText = text;
  Q_EMIT progressTextChanged();
}

QAbstractItemModel* DownloadsController::albums() const { return m_lists ? m_lists->downloadListModel() : nullptr; }

// Returns the cached value, which changes together with the controls, so that controlsChanged
// covers both.
bool DownloadsController::isEmpty() const { return m_isEmpty; }

int DownloadsController::simultaneousDownloads() const { return m_queue ? m_queue->simultaneousDownloads() : 0; }

// Translates the rules' button into the enum that QML knows. Start is also the result after the
// switch, so every path returns a value.
DownloadsController::Button DownloadsController::downloadButton() const {
  switch (m_controls.button) {
    case rules::DownloadButton::resume:
      return Resume;
    case rules::DownloadButton::pause:
      return Pause;
    case rules::DownloadButton::start:
      break;
  }
  return Start;
}

void DownloadsController::updateControls() {
  if (!m_lists || !m_queue) return;
  // Derived afresh from the whole list and the pause state, so it does not matter which of the
  // connected signals led here or in what order they came.
  const rules::QueueControls controls = rules::queueControls(m_lists->downloadList(), m_queue->isPaused());
  const bool empty = m_lists->downloadList().isEmpty();
  if (controls == m_controls && empty == m_isEmpty) return;
  // Both values are stored before the signal, so that a slot reading either property sees the new
  // state.
  m_controls = controls;
  m_isEmpty = empty;
  Q_EMIT controlsChanged();
}

void DownloadsController::onInit() { fireAndForget(_getUserPref(), QStringLiteral("DownloadsController.onInit")); }

QCoro::Task<> DownloadsController::_getUserPref() {
  // The service applies the stored count at start; a count chosen here since
  // then holds until the program ends, so the page only shows the running one.
  menuChanged(simultaneousDownloads());
  co_return;
}

void DownloadsController::sortByTitle() {
  if (m_editing) m_editing->sortByTitle();
}

void DownloadsController::retryAlbum(const QString& albumId) {
  if (m_queue) fireAndForget(m_queue->retryAlbum(albumId), QStringLiteral("DownloadsController.retryAlbum"));
}

QCoro::Task<> DownloadsController::openFolder(QString albumId) {
  // Each failure is thrown to the single handler below, which logs it; the method returns normally
  // in either case, and the caller learns nothing of the failure.
  try {
    AlbumModelPtr album;
    if (m_lists)
      for (const AlbumModelPtr& a : m_lists->downloadList())
        if (a->id == albumId) album = a;
    if (!album) throw std::runtime_error("the album is no longer in the queue");
    // The output folder is optional, so both an absent and an empty one are refused before a URL
    // is made of it.
    if (!album->outputFolder || album->outputFolder->isEmpty())
      throw std::runtime_error("the album has no output folder");
    auto* opener = platform::plugin<platform::UrlOpener>();
    if (!opener) throw std::runtime_error("no URL opener is available");
    const QUrl url = QUrl::fromLocalFile(*album->outputFolder);
    if (!opener->openUrl(url))
      throw std::runtime_error("the file manager did not open " + url.toString().toStdString());
  } catch (const std::exception& e) {
    log().severe(QStringLiteral("Unable to open the album's folder: ") + QString::fromUtf8(e.what()));
  }
  co_return;
}

QCoro::Task<> DownloadsController::pressDownloadButton() {
  // While the guard runs, a further press is dropped, not queued.
  if (m_isBusy || !m_lists || !m_queue) co_return;
  QPointer<DownloadsController> self(this);
  setBusy(true);
  // The action is worked out from the state at the moment of the press, not taken from m_controls,
  // which only reflects the last signal.
  switch (rules::queueControls(m_lists->downloadList(), m_queue->isPaused()).press) {
    case rules::DownloadAction::resume:
      resumeDownload();
      break;
    case rules::DownloadAction::pause:
      pauseDownload();
      break;
    case rules::DownloadAction::start:
      // Runs on while the button is free again.
      fireAndForget(startDownload(), QStringLiteral("DownloadsController.startDownload"));
      break;
    case rules::DownloadAction::none:
      break;
  }
  // The guard is a fixed delay counted from the press and does not wait for the action to finish.
  // With the default of 1000 ms, a double click acts once.
  co_await QCoro::sleepFor(busyGuard);
  if (self) setBusy(false);
}

QCoro::Task<> DownloadsController::startDownload() {
  // A local copy of the pointer lives in the coroutine's frame, so the controller is not needed
  // once the call has begun.
  QPointer<DownloadQueueService> queue = m_queue;
  if (queue) co_await queue->downloadProducts();
}

void DownloadsController::pauseDownload() {
  if (m_queue) fireAndForget(m_queue->pauseAllDownloads(), QStringLiteral("DownloadsController.pauseDownload"));
}

void DownloadsController::resumeDownload() {
  if (m_queue) fireAndForget(m_queue->resumeAllDownloads(), QStringLiteral("DownloadsController.resumeDownload"));
}

// Clears without asking; the question is put by confirmClearQueue, which is the way in for the
// view.
void DownloadsController::clearQueue() {
  if (m_queue) fireAndForget(m_queue->clearQueued(), QStringLiteral("DownloadsController.clearQueue"));
}

void DownloadsController::removeFinishedContent() {
  if (m_editing) fireAndForget(m_editing->clearFinished(), QStringLiteral("DownloadsController.removeFinishedContent"));
}

QCoro::Task<> DownloadsController::confirmClearQueue() {
  // Tested before the dialog, so the user is not asked about a queue that cannot be cleared.
  if (!m_controls.canClearQueue) co_return;
  QPointer<DownloadsController> self(this);
  const bool confirmed = co_await m_dialogs.showClearQueueDialog();
  // The page may have been closed while the dialog was open; then even a yes clears nothing.
  if (self && confirmed) clearQueue();
}

QCoro::Task<> DownloadsController::updateSimultaneousDownloads(int count) {
  // Accepts 1 to 5; a 0 or a 6 is ignored, and neither the menu nor the service changes.
  if (count < 1 || count > 5 || !m_queue) co_return;
  // The selection moves before the await, so the menu shows the choice without waiting for the
  // service.
  menuChanged(count);
  co_await m_queue->updateConcurrentDl(count);
}

// Changes only the selection shown; the running count belongs to the queue service and is set by
// updateSimultaneousDownloads.
void DownloadsController::menuChanged(int count) {
  if (m_selectedSimultaneous == count) return;
  m_selectedSimultaneous = count;
  Q_EMIT selectedSimultaneousChanged();
}

void DownloadsController::setExpanded(const QString& albumId, bool expanded) {
  if (!m_lists) return;
  for (const AlbumModelPtr& album : m_lists->downloadList()) {
    // An album already in the wanted state is passed over, which spares the model a needless
    // refresh.
    if (album->id != albumId || album->isExpanded == expanded) continue;
    album->isExpanded = expanded;
    // Only the one role is named, so the rest of the album's line need not be read again.
    m_lists->refreshAlbum(albumId, {AlbumListModel::IsExpandedRole});
  }
}

void DownloadsController::setBusy(bool busy) {
  if (m_isBusy == busy) return;
  m_isBusy = busy;
  Q_EMIT isBusyChanged();
}

void DownloadsController::pressOpenFolder(const QString& albumId) {
  fireAndForget(openFolder(albumId), QStringLiteral("DownloadsController.openFolder"));
}

void DownloadsController::pressMainButton() {
  fireAndForget(pressDownloadButton(), QStringLiteral("DownloadsController.pressDownloadButton"));
}

void DownloadsController::pressRemoveFinished() {
  // Unlike clearing the queue, this asks for no confirmation; the flag alone decides.
  if (m_controls.canRemoveFinished) removeFinishedContent();
}

void DownloadsController::pressClearQueue() {
  // Whether the queue can be cleared is tested inside the coroutine, so no test is needed here.
  fireAndForget(confirmClearQueue(), QStringLiteral("DownloadsController.confirmClearQueue"));
}

void DownloadsController::chooseSimultaneous(int count) {
  fireAndForget(updateSimultaneousDownloads(count), QStringLiteral("DownloadsController.updateSimultaneousDownloads"));
}

}  // namespace zd
