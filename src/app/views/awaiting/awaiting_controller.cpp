/*
 * Drives the review of the waiting albums: the view sees a filtered form of the list service's
 * model, and its requests become calls on the editing, library and queue services. The settings
 * supply the first-launch flag, which holds back adding, and the destination folder, which the
 * search for downloaded files needs. New rows, a changed folder and a chosen format all lead to
 * findDownloaded. Formats and additions pass through a QueueAdmission built for each call.
 * Coroutines that touch members after a suspension hold a QPointer to the controller and test it
 * first.
 */
#include "views/awaiting/awaiting_controller.h"

#include "core/async.h"
#include "core/file_work.h"
#include "core/logger.h"
#include "core/ui/dialogs.h"
#include "core/ui/toasts.h"
#include "platform/file_chooser.h"
#include "platform/folder_paths.h"
#include "platform/plugin_registry.h"
#include "services/analytics/analitycs_service.h"
#include "services/database/database_service.h"
#include "services/download/album_list_model.h"
#include "services/download/download_lists_service.h"
#include "services/download/download_queue_service.h"
#include "services/download/library_service.h"
#include "services/download/list_editing_service.h"
#include "services/download/queue_admission.h"

#include <QDir>

namespace zd {

namespace {
// The closed glyph equals the initial value of m_formatMenuIcon, so closing a menu that was never
// opened emits nothing.
const QString kMenuClosed = QStringLiteral("arrow_drop_down");
const QString kMenuOpen = QStringLiteral("arrow_drop_up");
}  // namespace

AwaitingController::AwaitingController(DownloadListsService& lists, ListEditingService& editing,
                                       LibraryService& library, DownloadQueueService& queue, DatabaseService& database,
                                       AnalitycsService* analytics, Dialogs& dialogs, Toasts& toasts, QObject* parent)
    : BaseController(QStringLiteral("AwaitingController"), parent),
      m_lists(&lists),
      m_editing(&editing),
      m_library(&library),
      m_queue(&queue),
      m_database(&database),
      m_analytics(analytics),
      m_dialogs(dialogs),
      m_toasts(&toasts) {
  m_albums.setSourceModel(m_lists->awaitingListModel());
  // Both remembered values start from the present state, so the first countsChanged is announced
  // only if something really differs.
  m_lastAwaitingCount = awaitingCount();
  m_lastCanAdd = canAddToQueue();
  QAbstractItemModel* waiting = m_lists->awaitingListModel();
  // The model reports an inclusive range: first 2 and last 4 means rows 2, 3 and 4. The bound on
  // list.size() keeps at() within the list should it be shorter than the range. Only the new
  // albums are searched for; those that were there before are covered when the destination folder
  // is set.
  connect(waiting, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
    AlbumList added;
    const AlbumList& list = m_lists->awaitingList();
    for (int row = first; row <= last && row < list.size(); ++row) added.append(list.at(row));
    findDownloaded(added);
  });
  // One service signal feeds two properties. Each is compared with its last announced value, so
  // going from 3 albums to 2 changes the count but leaves canAddToQueue alone.
  connect(m_lists, &DownloadListsService::countsChanged, this, [this]() {
    if (awaitingCount() != m_lastAwaitingCount) {
      m_lastAwaitingCount = awaitingCount();
      Q_EMIT awaitingCountChanged();
    }
    if (canAddToQueue() != m_lastCanAdd) {
      m_lastCanAdd = canAddToQueue();
      Q_EMIT canAddToQueueChanged();
    }
  });
}

// The source model belongs to the list service, so the filter lets go of it before the
// controller's members are destroyed.
AwaitingController::~AwaitingController() { m_albums.setSourceModel(nullptr); }

int AwaitingController::awaitingCount() const { return m_lists ? m_lists->awaitingCount() : 0; }

// Three conditions must hold together. Two waiting albums during a first launch still give false,
// until a format has been chosen. Whoever changes one of the inputs must also compare the result
// with m_lastCanAdd, as the setters below do, or the view keeps a stale button.
bool AwaitingController::canAddToQueue() const { return awaitingCount() != 0 && !m_isFirstLaunch && !m_adding; }

void AwaitingController::onInit() { fireAndForget(init(), QStringLiteral("AwaitingController.onInit")); }

QCoro::Task<> AwaitingController::init() {
  // The groups are derived from m_audioFormats, so the list is filled before they are built.
  m_audioFormats = AudioFormat::getAudioFormats();
  getAudioFormatsCategory();
  co_await _getUserPref();
}

QCoro::Task<> AwaitingController::_getUserPref() {
  QPointer<AwaitingController> self(this);
  if (!m_database) co_return;
  // Settings that are already loaded are used without suspending. If reading fails, the coroutine
  // ends with the folder and the first-launch flag as they were.
  if (!m_database->appSettings().isLoaded()) {
    try {
      co_await m_database->getSettings();
    } catch (const std::exception& e) {
      if (self) log().severe(QStringLiteral("Settings could not be read: ") + QString::fromUtf8(e.what()));
      co_return;
    }
    // The controller or the database service may have been destroyed during the read, so both are
    // tested again.
    if (!self || !m_database) co_return;
  }
  const Settings& settings = m_database->appSettings().record();
  // The flag goes before the folder: setting the folder starts a search for the waiting albums'
  // files, and findDownloaded skips it during a first launch. In the other order the search would
  // go by the initial false.
  setFirstLaunch(settings.effectiveIsFirstLaunch());
  setDestinationFolder(settings.effectiveStorageLocation());
}

void AwaitingController::getAudioFormatsCategory() {
  const AudioFormatGroups groups = AudioFormatGroups::of(m_audioFormats);
  m_losslessFormats = groups.lossless;
  m_cdQualityFormats = groups.cdQuality;
  m_lossyFormats = groups.lossy;
  m_otherFormats = groups.other;
}

QVariantList AwaitingController::formatMenu(bool isHiRes) {
  // Labels follow the interface language: take them fresh.
  m_audioFormats = AudioFormat::getAudioFormats();
  getAudioFormatsCategory();
  // Every entry shows the label; the lossless group only for a hi-res album.
  FormatMenuOptions options;
  options.lossless = isHiRes;
  options.other = true;
  return formatMenuEntries({m_losslessFormats, m_cdQualityFormats, m_lossyFormats, m_otherFormats}, options);
}

// Gives null for an unknown id, or once the list service is gone; callers then do nothing.
AlbumModelPtr AwaitingController::findAlbum(const QString& id) const {
  if (!m_lists) return nullptr;
  for (const AlbumModelPtr& album : m_lists->awaitingList())
    if (album->id == id) return album;
  return nullptr;
}

// The strings are taken by value so that they live in the coroutine's frame; references to the
// caller's strings could dangle after the first suspension.
QCoro::Task<> AwaitingController::updateAlbumFormat(QString albumId, QString format) {
  QPointer<AwaitingController> self(this);
  const AlbumModelPtr album = findAlbum(albumId);
  if (!album) co_return;
  QueueAdmission admission(m_lists, m_queue, m_library, m_database, m_analytics, m_dialogs);
  // Read before the update, which may end the first launch; afterwards it would no longer tell
  // which albums were affected.
  const bool wasFirstLaunch = admission.isFirstLaunch();
  co_await admission.updateAlbumFormat(album, format);
  if (!self) co_return;
  // The flag is copied back before the search below, since findDownloaded returns at once while
  // m_isFirstLaunch is true.
  setFirstLaunch(admission.isFirstLaunch());
  // The first format goes to every waiting album.
  if (wasFirstLaunch) {
    findDownloaded(m_lists->awaitingList());
  } else {
    findDownloaded({album});
  }
}

void AwaitingController::findDownloaded(const AlbumList& albums) {
  // Without a folder there is nowhere to look, and during a first launch no format has been
  // settled to compare files against.
  if (!m_library || albums.isEmpty() || m_destinationFolder.isEmpty() || m_isFirstLaunch) return;
  fireAndForget(m_library->findDownloadedTracks(albums, m_destinationFolder),
                QStringLiteral("AwaitingController.findDownloaded"));
}

void AwaitingController::downloadAgain(const QString& albumId) {
  if (m_library) m_library->downloadAgain(albumId);
}

void AwaitingController::removeProduct(const QString& albumId) {
  if (const AlbumModelPtr album = findAlbum(albumId); album && m_editing)
    fireAndForget(m_editing->removeAlbum(album), QStringLiteral("AwaitingController.removeProduct"));
}

void AwaitingController::removeTrack(const QString& albumId, const QString& trackId) {
  if (!m_editing) return;
  // The predicate keeps its own copy of trackId, so it stays valid after this call has returned.
  fireAndForget(
      m_editing->removeAwaitingTracks(albumId, [trackId](const TrackModel& t) { return t.trackId == trackId; }),
      QStringLiteral("AwaitingController.removeTrack"));
}

void AwaitingController::removeCd(const QString& albumId, int cd) {
  if (!m_editing) return;
  // Removes the tracks whose disc number equals cd: with cd 2, tracks of disc 1 stay in the album.
  fireAndForget(m_editing->removeAwaitingTracks(albumId, [cd](const TrackModel& t) { return t.trackDisc == cd; }),
                QStringLiteral("AwaitingController.removeCd"));
}

void AwaitingController::removeGoodie(const QString& albumId, int goodieIndex) {
  if (m_editing) m_editing->removeAwaitingGoodie(albumId, goodieIndex);
}

QCoro::Task<> AwaitingController::selectDownloadFolder() {
  QPointer<AwaitingController> self(this);
  bool exists = false;
  if (!m_destinationFolder.isEmpty()) {
    // The closure carries a copy of the path instead of reading the member, so the check does not
    // depend on the controller staying alive.
    const auto checking = [path = m_destinationFolder]() { return QDir(path).exists(); };
    exists = co_await runFileWork(checking);
    if (!self) co_return;
  }
  // An unset folder, or one that no longer exists, is replaced by the platform's downloads folder
  // before the picker opens. The replacement is a real change: it is announced, and it stays even
  // if the user then picks nothing.
  if (!exists) {
    if (auto* paths = platform::plugin<platform::FolderPaths>()) setDestinationFolder(paths->downloads());
  }
  auto* chooser = platform::plugin<platform::FileChooser>();
  if (!chooser) {
    log().severe(QStringLiteral("No folder picker is available"));
    co_return;
  }
  //% "Download folder"
  const std::optional<QString> picked =
      co_await chooser->getDirectoryPath(qtTrId("home_pref_folder"), m_destinationFolder);
  // No value means that no folder was picked; the current one is kept.
  if (!self || !picked) co_return;
  // The folder is tested before it is accepted, so a refused choice leaves the previous
  // destination in place and only brings up the error dialog.
  const bool writable = co_await LibraryService::isDirectoryWritable(*picked);
  if (!self) co_return;
  if (writable) {
    setDestinationFolder(*picked);
  } else {
    co_await m_dialogs.showFolderNotWritableError(*picked);
  }
}

QCoro::Task<> AwaitingController::addToQueue() {
  // A second call during an addition ends here, so the same albums are not submitted twice.
  if (m_adding) co_return;
  QPointer<AwaitingController> self(this);
  // Set before the first suspension, so that canAddToQueue turns false at once and further presses
  // are turned away.
  setAdding(true);
  // The review closes as soon as the albums have moved: what follows runs
  // without this controller.
  QueueAdmission admission(m_lists, m_queue, m_library, m_database, m_analytics, m_dialogs);
  // A named local: g++ 12 destroys lambda temporaries inside co_await twice.
  std::function<void(int)> added = [toasts = m_toasts](int count) {
    // The callback holds its own guarded pointer to the toasts rather than the controller, so it
    // can still report the count after the review has closed.
    if (!toasts) return;
    //% "Info"
    //% "products added"
    toasts->show(qtTrId("toast_albums_added_info"),
                 QString::number(count) + QLatin1Char(' ') + qtTrId("toast_albums_added"));
  };
  co_await admission.addToQueue(m_destinationFolder, std::move(added));
  // After the await the controller may be gone; the button is only freed if it still exists.
  if (self) setAdding(false);
}

void AwaitingController::clearAwaitingQueue() {
  if (!m_lists) return;
  // The list is emptied first, so that the recount works on the empty list.
  m_lists->setAwaitingList({});
  m_lists->refreshListCount();
}

void AwaitingController::chooseFormat(const QString& albumId, const QString& format) {
  fireAndForget(updateAlbumFormat(albumId, format), QStringLiteral("AwaitingController.updateAlbumFormat"));
}

void AwaitingController::browse() {
  fireAndForget(selectDownloadFolder(), QStringLiteral("AwaitingController.selectDownloadFolder"));
}

void AwaitingController::pressAddToQueue() {
  // Stricter than the test in addToQueue, which only looks at m_adding: here an empty list or a
  // first launch also stops the press.
  if (!canAddToQueue()) return;
  fireAndForget(addToQueue(), QStringLiteral("AwaitingController.addToQueue"));
}

void AwaitingController::formatMenuOpened() { setFormatMenuIcon(kMenuOpen); }
void AwaitingController::formatMenuClosed() { setFormatMenuIcon(kMenuClosed); }

void AwaitingController::setFormatMenuIcon(const QString& glyph) {
  if (m_formatMenuIcon == glyph) return;
  m_formatMenuIcon = glyph;
  Q_EMIT formatMenuIconChanged();
}

void AwaitingController::setFirstLaunch(bool value) {
  if (m_isFirstLaunch == value) return;
  m_isFirstLaunch = value;
  Q_EMIT isFirstLaunchChanged();
  // The flag is one input of canAddToQueue, but its change need not alter the result: with no
  // albums waiting it stays false, and only isFirstLaunchChanged is emitted.
  if (canAddToQueue() != m_lastCanAdd) {
    m_lastCanAdd = canAddToQueue();
    Q_EMIT canAddToQueueChanged();
  }
}

void AwaitingController::setDestinationFolder(const QString& folder) {
  if (m_destinationFolder == folder) return;
  m_destinationFolder = folder;
  Q_EMIT destinationFolderChanged();
  // What counts as already downloaded depends on the folder, so a new one means searching again
  // for the whole waiting list. An unchanged folder returns above and starts no search.
  if (m_lists) findDownloaded(m_lists->awaitingList());
}

void AwaitingController::setAdding(bool adding) {
  m_adding = adding;
  if (canAddToQueue() != m_lastCanAdd) {
    m_lastCanAdd = canAddToQueue();
    Q_EMIT canAddToQueueChanged();
  }
}

}  // namespace zd
