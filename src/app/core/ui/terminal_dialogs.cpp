#include "core/ui/terminal_dialogs.h"

#include "core/app_localizations.h"

namespace zd {

QCoro::Task<bool> Dialogs::showQuitWhileDownloadingDialog() { co_return true; }

TerminalDialogs::TerminalDialogs(FILE* out) : m_out(out) {
  // The texts come from the interface catalogues: make sure they are installed.
  AppLocalizations::instance();
}

void TerminalDialogs::print(const QString& title, const QString& message) {
  const QByteArray line = (title + QStringLiteral(": ") + message + QLatin1Char('\n')).toUtf8();
  std::fwrite(line.constData(), 1, size_t(line.size()), m_out);
  std::fflush(m_out);
}

QCoro::Task<bool> TerminalDialogs::showDownloadingError() {
  //% "Download error"
  const QString title = qtTrId("download_error");
  //% "Download of the product data failed"
  print(title, qtTrId("download_error_text"));
  co_return true;
}

QCoro::Task<bool> TerminalDialogs::showConnectionError() {
  //% "Connection error"
  const QString title = qtTrId("error_connect_title");
  //% "Unable to connect to the server, please check your internet connection and retry."
  print(title, qtTrId("error_connect_desc"));
  co_return true;
}

QCoro::Task<bool> TerminalDialogs::showFolderNotWritableError(QString folder) {
  //% "Folder not writable"
  const QString title = qtTrId("dialog_folder_not_writable_title");
  //% "The folder \"%1\" cannot be written. Please choose another download folder."
  print(title, qtTrId("dialog_folder_not_writable_desc").arg(folder));
  co_return true;
}

QCoro::Task<bool> TerminalDialogs::showClearQueueDialog() { co_return false; }

void TerminalDialogs::showDiskSpaceError() {
  //% "Error"
  const QString title = qtTrId("state_error");
  //% "Disk space is insufficient for this download."
  print(title, qtTrId("notenoughdiskspace"));
}

void TerminalDialogs::showLinksUnavailableError() {
  //% "Links cannot be received"
  const QString title = qtTrId("dialog_links_unavailable_title");
  //% "Purchase links opened while Zembra Downloader runs cannot reach it. Quit the application and start it again to
  // receive them."
  print(title, qtTrId("dialog_links_unavailable_desc"));
}

QCoro::Task<> TerminalDialogs::showUpdateDialog(std::function<QCoro::Task<>()>) {
  //% "New update available !"
  const QString title = qtTrId("dialog_new_update_title");
  //% "A newer version is published; start the application with a window to install it."
  print(title, qtTrId("dialog_update_cli"));
  co_return;
}

}  // namespace zd
