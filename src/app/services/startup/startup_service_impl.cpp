#include "services/startup/startup_service_impl.h"

#include "core/file_work.h"
#include "core/globals.h"
#include "core/key_value_store.h"
#include "core/logger.h"
#include "model/local/history.h"
#include "services/database/database_service.h"
#include "services/download/download_lists_service.h"
#include "services/download/download_queue_service.h"
#include "services/download/purchase_intake_service.h"
#include "services/download/state_rules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zd {

namespace {
const QString kSettingsKey = QStringLiteral("settings");
const QString kHistoryKey = QStringLiteral("history");
}  // namespace

StartupServiceImpl::StartupServiceImpl(Registry& registry)
    : StartupServiceImpl(registry.find<Globals>(), &registry.find<DatabaseService>(),
                         &registry.find<DownloadListsService>(), &registry.find<DownloadQueueService>(),
                         &registry.find<PurchaseIntakeService>(),
                         registry.isRegistered<KeyValueStore>() ? &registry.find<KeyValueStore>() : nullptr) {}

StartupServiceImpl::StartupServiceImpl(Globals& globals, DatabaseService* database, DownloadListsService* lists,
                                       DownloadQueueService* queue, PurchaseIntakeService* intake, KeyValueStore* store,
                                       QObject* parent)
    : StartupService(parent),
      m_globals(globals),
      m_database(database),
      m_lists(lists),
      m_queue(queue),
      m_intake(intake),
      m_store(store),
      m_log(getLogger(QStringLiteral("StartupService"))) {}

QCoro::Task<bool> StartupServiceImpl::startupCheck() {
  // Plain locals only: g++ 12 mishandles objects declared in if-statements
  // that live across a co_await.
  bool ok = false;
  std::optional<LogError> failure;
  try {
    ok = co_await restore();
  } catch (const std::exception& e) {
    failure = LogError::from(e);
  }
  if (failure) m_log.severe(QStringLiteral("Start-up check failed"), failure);
  co_return ok;
}

QCoro::Task<bool> StartupServiceImpl::restore() {
  if (!m_database || !m_lists || !m_queue || !m_intake)
    throw std::runtime_error("the database or a download service is gone");
  const AlbumList history = co_await readHistory();
  if (!history.isEmpty()) {
    for (const AlbumModelPtr& album : history) {
      if (!album->downloadFolder) continue;
      const QString folder = *album->downloadFolder;
      co_await deletePartialFiles(folder);
      // Its partial file is gone: the track starts again from the beginning.
      for (const TrackModelPtr& track : album->tracks)
        if (track->currentState == ProductState::downloading) track->currentState = ProductState::pending;
    }
    // An album saved while its files were on their way (queued, downloading,
    // converting, ...) would keep that state and never be started again:
    // resetState brings such an album back to idle through inprogress.
    for (const AlbumModelPtr& album : history)
      if (rules::isUnderWay(album->currentState)) album->currentState = ProductState::inprogress;
    if (!m_lists || !m_queue) co_return false;
    m_lists->appendToDownloadList(history);
    co_await m_queue->resetState();
    if (!m_lists) co_return false;
    m_lists->refreshListCount();
  }

  if (!m_database) co_return false;
  if (!m_database->appSettings().isLoaded()) co_await loadSettings();
  if (!m_database) co_return false;
  AppSettings& settings = m_database->appSettings();
  if (settings.isLoaded() && settings.record().lastToken) {
    m_globals.token = settings.record().lastToken;
    // Taken over: the stored settings no longer carry it.
    settings.update([](Settings& s) { s.lastToken.reset(); });
  }

  const std::optional<QString> token = m_globals.token;
  if (token) {
    if (!m_intake) co_return false;
    co_await m_intake->updateOrderProducts(*token);
    m_globals.token.reset();
  }
  co_return true;
}

// A damaged stored list must not stop the start: it is kept aside for a
// later look and the application starts with an empty list.
QCoro::Task<AlbumList> StartupServiceImpl::readHistory() {
  AlbumList albums;
  bool read = false;
  try {
    albums = co_await m_database->getHistory();
    read = true;
  } catch (const std::exception& e) {
    m_log.severe(QStringLiteral("Stored history could not be read; starting with an empty download list"),
                 LogError::from(e));
  }
  if (!read) {
    keepAside(kHistoryKey);
    co_return AlbumList{};
  }
  // An album whose paths lead out of its base folder (a list edited by hand)
  // is left out before anything is cleaned up or downloaded on them; the
  // list as it was stored is kept aside, the rest of it is loaded.
  AlbumList kept;
  kept.reserve(albums.size());
  for (const AlbumModelPtr& album : std::as_const(albums)) {
    if (const std::optional<QString> outside = pathOutsideBaseFolder(*album)) {
      m_log.severe(QStringLiteral("The stored album \"%1\" was left out of the download list: the path \"%2\" "
                                  "is not inside its base folder \"%3\"")
                       .arg(album->title, *outside, album->baseFolder.value_or(QString())));
    } else {
      kept.append(album);
    }
  }
  if (kept.size() != albums.size() && m_store && m_database) {
    const QString aside = m_store->keepAside(kHistoryKey);
    m_log.warning(QStringLiteral("The stored download list was kept as \"%1\"").arg(aside));
    co_await m_database->saveHistory(kept);
  }
  co_return kept;
}

// The same for the settings: kept aside, then the defaults of a first launch.
QCoro::Task<> StartupServiceImpl::loadSettings() {
  try {
    co_await m_database->getSettings();
    co_return;
  } catch (const std::exception& e) {
    m_log.severe(QStringLiteral("Stored settings could not be read; starting with the default settings"),
                 LogError::from(e));
  }
  keepAside(kSettingsKey);
  if (m_database) co_await m_database->getSettings();
}

void StartupServiceImpl::keepAside(const QString& key) {
  if (!m_store || !m_store->read(key)) return;
  const QString kept = m_store->keepAside(key);
  m_log.warning(QStringLiteral("The unreadable stored value \"%1\" was kept as \"%2\"").arg(key, kept));
}

QCoro::Task<> StartupServiceImpl::deletePartialFiles(QString folder) {
  // The folder may be on a slow stick or a share: listed and cleaned off the GUI thread.
  const auto cleaning = [folder]() -> QString {
    const QFileInfo info(folder);
    if (!info.exists()) return {};
    if (!info.isDir() || !info.isReadable()) return QStringLiteral("cannot list ") + folder;
    // Direct entries only: subfolders are not entered.
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& entry : entries) {
      if (entry.isSymLink() || !entry.isFile() || !entry.filePath().endsWith(QStringLiteral(".partial"))) continue;
      QFile file(entry.filePath());
      if (!file.remove()) return file.errorString();
    }
    return {};
  };
  const QString error = co_await runFileWork(cleaning);
  if (!error.isEmpty()) {
    m_log.severe(QStringLiteral("Remove partial file error"), LogError::from(std::runtime_error(error.toStdString())));
  }
}

}  // namespace zd
