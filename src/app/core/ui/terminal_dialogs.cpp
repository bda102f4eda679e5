#include "core/ui/terminal_dialogs.h"

namespace zd {

namespace {
std::shared_ptr<Dialogs>& current() {
  static std::shared_ptr<Dialogs> d = std::make_shared<TerminalDialogs>();
  return d;
}
}  // namespace

Dialogs& dialogs() { return *current(); }
void setDialogs(std::shared_ptr<Dialogs> d) { current() = d ? std::move(d) : std::make_shared<TerminalDialogs>(); }

void TerminalDialogs::print(const QString& title, const QString& message) {
  const QByteArray line = (title + QStringLiteral(": ") + message + QLatin1Char('\n')).toUtf8();
  std::fwrite(line.constData(), 1, size_t(line.size()), m_out);
  std::fflush(m_out);
}

QCoro::Task<bool> TerminalDialogs::showDownloadingError() {
  print(QStringLiteral("Download error"), QStringLiteral("Download of the product data failed"));
  co_return true;
}

QCoro::Task<bool> TerminalDialogs::showConnectionError() {
  print(QStringLiteral("Connection error"),
        QStringLiteral("Unable to connect to the server, please check your internet connection and retry."));
  co_return true;
}

QCoro::Task<bool> TerminalDialogs::showFolderNotWritableError(QString folder) {
  print(QStringLiteral("Folder not writable"),
        QStringLiteral("The folder \"%1\" cannot be written. Please choose another download folder.").arg(folder));
  co_return true;
}

QCoro::Task<bool> TerminalDialogs::showClearQueueDialog() { co_return false; }

void TerminalDialogs::showDiskSpaceError() {
  print(QStringLiteral("Error"), QStringLiteral("Disk space is insufficient for this download."));
}

QCoro::Task<> TerminalDialogs::showUpdateDialog(std::function<QCoro::Task<>()>) {
  print(QStringLiteral("New update available !"),
        QStringLiteral("A newer version is published; start the application with a window to install it."));
  co_return;
}

}  // namespace zd
