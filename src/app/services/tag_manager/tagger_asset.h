#pragma once

#include <QString>
#include <QStringList>

namespace zd {

// The folders where the application's assets may be, in the order they are
// tried: "assets" beside the program, the installed program's private folder
// ../lib/zembra-downloader, and the build tree; only $ZEMBRA_ASSETS_DIR when
// that is set.
QStringList assetFolders();

// The first existing file of that relative name ("tools/id3-tag-cli") in the
// asset folders, or the name in the first folder when none has it.
QString assetPath(const QString& relativeName);

}  // namespace zd
