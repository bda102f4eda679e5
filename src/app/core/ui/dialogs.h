#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>

namespace zd {

// The modal dialogs that tell the user something went wrong or ask before
// something is cleared. The windowed application shows them over the current
// screen; the headless mode writes them to the terminal.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // "Download error": no purchase information was obtained. Answers true.
  virtual QCoro::Task<bool> showDownloadingError() = 0;
  // "Connection error": the start-up check failed. Answers true.
  virtual QCoro::Task<bool> showConnectionError() = 0;
  // The chosen download folder cannot be written; names it. Answers true.
  virtual QCoro::Task<bool> showFolderNotWritableError(QString folder) = 0;
  // Before the queue is cleared: true to clear, false to keep it.
  virtual QCoro::Task<bool> showClearQueueDialog() = 0;
  // Before quitting while downloads run: true to quit (the partial files stay
  // for the next start), false to go on. Without a window of its own: true.
  virtual QCoro::Task<bool> showQuitWhileDownloadingDialog();
  // Not enough disk space for a download; not waited for.
  virtual void showDiskSpaceError() = 0;
  // Links opened while the application runs cannot reach it; not waited for.
  // Dialogs that have no screen of their own (test doubles) may ignore it.
  virtual void showLinksUnavailableError() {}
  // Offers a newer version. install runs when the user accepts: when it
  // returns the dialog closes; an error escaping it is reported as unhandled
  // and the dialog stays open (Cancel still works). Completes when closed.
  virtual QCoro::Task<> showUpdateDialog(std::function<QCoro::Task<>()> install) = 0;
};

}  // namespace zd
