#include "services/tag_manager/tagger_asset.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace zd {

QStringList assetFolders() {
  QStringList folders;
  // A folder named in the environment is the only place looked at.
  const QString fromEnv = qEnvironmentVariable("ZEMBRA_ASSETS_DIR");
  if (!fromEnv.isEmpty()) return {fromEnv};
  if (QCoreApplication::instance()) {
    const QString appDir = QCoreApplication::applicationDirPath();
    folders << appDir + QStringLiteral("/assets")
            << QDir::cleanPath(appDir + QStringLiteral("/../share/zembra-downloader/assets"));
  }
#ifdef ZD_BUILD_ASSETS_DIR
  folders << QStringLiteral(ZD_BUILD_ASSETS_DIR);
#endif
  return folders;
}

QString assetPath(const QString& relativeName) {
  const QStringList folders = assetFolders();
  for (const QString& folder : folders) {
    const QString candidate = QDir(folder).filePath(relativeName);
    if (QFileInfo(candidate).isFile()) return candidate;
  }
  return folders.isEmpty() ? relativeName : QDir(folders.first()).filePath(relativeName);
}

}  // namespace zd
