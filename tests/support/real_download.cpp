/*
 * Downloads a generated 256 KiB file from a local server with a real DownloadTask and compares the
 * bytes on disk.
 */
#include "real_download.h"

#include "coro_test.h"
#include "file_server.h"

#include "core/download_manager/download_task.h"

#include <QFile>
#include <QTemporaryDir>

namespace zd::test {

bool realDownloadCompletes() {
  FileServer server;
  if (!server.start()) return false;
  const QByteArray content = FileServer::makeContent(256 * 1024, 7);
  server.addFile(QStringLiteral("/after.bin"), content);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("after.bin"));
  auto task = DownloadTask::create(
      DownloadJob{server.url(QStringLiteral("/after.bin")), path, DownloadType::goodie, nullptr, QStringLiteral("1")});
  runTask(task->start());
  QFile file(path);
  // The task's own result is not used: a missing, short or altered file gives false here.
  return file.open(QIODevice::ReadOnly) && file.readAll() == content;
}

}  // namespace zd::test
