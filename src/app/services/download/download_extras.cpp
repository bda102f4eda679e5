// Covers and goodies of DownloadServiceImpl: which files are queued, from
// which address, under which path.

#include "core/download_manager/download_address.h"
#include "core/file_work.h"
#include "core/logger.h"
#include "core/naming/naming.h"
#include "services/download/download_service_impl.h"
#include "services/download/file_names.h"

#include <QDir>
#include <QPointer>

#include <algorithm>

namespace zd {

QCoro::Task<> DownloadServiceImpl::downloadCover(AlbumModelPtr album) {
  if (!album->cover) co_return;
  if (const auto path = album->coverTmpPath()) {
    m_manager->addJob(DownloadJob{*album->cover, *path, DownloadType::cover, album, std::nullopt});
  }
  if (album->originalCover) {
    if (const auto path = album->originalCoverTmpPath()) {
      m_manager->addJob(DownloadJob{*album->originalCover, *path, DownloadType::largeCover, album, std::nullopt});
    }
  }
}

QCoro::Task<> DownloadServiceImpl::downloadGoodies(AlbumModelPtr album) {
  if (album->goodies.isEmpty() || !goodiesDownloadOn()) co_return;
  const std::optional<QString> folder = album->goodiesFolder();
  if (!folder) co_return;
  for (const GoodieModelPtr& goodie : album->goodies) {
    if (goodie->url && goodie->url->startsWith(QLatin1String("//static")))
      goodie->url = QStringLiteral("https:") + *goodie->url;
  }
  // The folder is made for extras that will be downloaded; one whose address
  // is refused fails its job at once and needs none.
  const bool anyAccepted = std::any_of(album->goodies.begin(), album->goodies.end(), [](const GoodieModelPtr& g) {
    return g->url && downloadAddressProblem(*g->url).isEmpty();
  });
  QPointer<DownloadServiceImpl> self(this);
  if (anyAccepted) {
    const auto making = [path = *folder]() { QDir().mkpath(path); };
    co_await runFileWork(making);
    if (!self) co_return;
  }

  QSet<QString> taken;
  for (const GoodieModelPtr& goodie : album->goodies) {
    if (!goodie->url) continue;
    const QString name = fileNames::goodieFileName(*goodie);
    // Two extras with one name must not share a partial file.
    const QString distinct = fileNames::distinctFileName(name, taken);
    if (distinct != name) {
      m_log.fine(QStringLiteral("Another extra of \"%1\" is saved as \"%2\"; this one is saved as \"%3\"")
                     .arg(album->title, name, distinct));
    }
    taken.insert(fileNames::collisionKey(distinct));
    std::optional<QString> id;
    if (goodie->id) id = QString::number(*goodie->id);
    m_manager->addJob(DownloadJob{*goodie->url, joinPath(*folder, distinct), DownloadType::goodie, album, id});
  }
}

}  // namespace zd
