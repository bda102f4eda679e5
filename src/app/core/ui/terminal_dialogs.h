#pragma once

#include "core/ui/dialogs.h"

#include <QString>

#include <cstdio>

namespace zd {

// Dialogs without a window: each one is written to standard error in the
// interface language and answered the safe way (errors acknowledged, clearing refused, updates only
// reported).
class TerminalDialogs : public Dialogs {
 public:
  explicit TerminalDialogs(FILE* out = stderr);
  QCoro::Task<bool> showDownloadingError() override;
  QCoro::Task<bool> showConnectionError() override;
  QCoro::Task<bool> showFolderNotWritableError(QString folder) override;
  QCoro::Task<bool> showClearQueueDialog() override;
  void showDiskSpaceError() override;
  void showLinksUnavailableError() override;
  QCoro::Task<> showUpdateDialog(std::function<QCoro::Task<>()> install) override;

 private:
  void print(const QString& title, const QString& message);
  FILE* m_out;
};

}  // namespace zd
