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
    // The build tree keeps them in "assets" beside the program; an installed
    // program in its private folder, ../lib/zembra-downloader.
    folders << appDir + QStringLiteral("/assets")
            << QDir::cleanPath(appDir + QStringLiteral("/../lib/zembra-downloader"));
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
