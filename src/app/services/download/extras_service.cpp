// Covers and goodies: which files are queued, from which address, under
// which path.

#include "services/download/extras_service.h"

#include "core/download_manager/download_address.h"
#include "core/download_manager/download_manager.h"
#include "core/file_work.h"
#include "core/logger.h"
#include "core/naming/naming.h"
#include "core/thread_affinity.h"
#include "model/local/settings.h"
#include "services/database/database_service.h"
#include "services/download/download_options.h"
#include "services/download/file_names.h"

#include <QCoroTimer>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>

namespace zd {

namespace {
// How often tagging looks whether the album's cover has arrived.
constexpr std::chrono::milliseconds kCoverPoll{200};
}  // namespace

ExtrasService::ExtrasService(DownloadManager& manager, DatabaseService* database, QObject* parent)
    : Service(parent), m_log(getLogger(QStringLiteral("DownloadService"))), m_manager(&manager), m_database(database) {}

bool ExtrasService::coverDownloadOn() const {
  const auto s = loadedSettings(m_database);
  return s && s->effectiveCoverDownload();
}

bool ExtrasService::goodiesDownloadOn() const {
  const auto s = loadedSettings(m_database);
  return s && s->effectiveGoodiesDownload();
}

QCoro::Task<> ExtrasService::downloadCover(AlbumModelPtr album) {
  ZD_REQUIRE_OWN_THREAD();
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

QCoro::Task<> ExtrasService::downloadGoodies(AlbumModelPtr album) {
  ZD_REQUIRE_OWN_THREAD();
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
  QPointer<ExtrasService> self(this);
  if (anyAccepted) {
    const auto making = [path = *folder]() { QDir().mkpath(path); };
    co_await runFileWork(making);
    if (!self || !m_manager) co_return;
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

QCoro::Task<std::optional<QString>> ExtrasService::coverForTags(AlbumModelPtr album) {
  QPointer<ExtrasService> self(this);
  const std::optional<QString> cover = album->coverTmpPath();
  if (!cover) co_return std::nullopt;
  // A slow cover server may still be sending it: a download of it under way
  // ends, one way or the other (the stall watch sees to that), before the
  // tracks use it. A cover not started, or paused, is not waited for.
  const AlbumModel* raw = album.get();
  const auto coverComing = [raw](const DownloadJob& job) {
    return job.type == DownloadType::cover && job.album.get() == raw;
  };
  while (m_manager && !m_manager->allPaused() && m_manager->hasRunningJob(coverComing)) {
    // A timer of its own, not a signal of the service's: the wait ends even
    // when the service goes away meanwhile.
    co_await QCoro::sleepFor(kCoverPoll);
    if (!self) co_return std::nullopt;
  }
  const auto looking = [path = *cover]() { return QFileInfo(path).isFile(); };
  const bool present = co_await runFileWork(looking);
  if (!self) co_return std::nullopt;
  if (present) co_return cover;
  // The tracks are tagged all the same, without a picture; said once per album.
  if (!m_coverMissingLogged.contains(album->id)) {
    m_coverMissingLogged.insert(album->id);
    m_log.warning(QStringLiteral("The cover of \"%1\" could not be downloaded: its tracks are tagged without it")
                      .arg(album->title));
  }
  co_return std::nullopt;
}

}  // namespace zd
