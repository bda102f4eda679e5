#pragma once

#include "core/base_controller.h"
#include "model/audio_format.h"
#include "model/product_model.h"
#include "services/download/album_list_model.h"

#include <QCoroTask>
#include <QPointer>
#include <QVariantList>

namespace zd {

class DatabaseService;
class Dialogs;
class DownloadListsService;
class DownloadQueueService;
class LibraryService;
class ListEditingService;
class Toasts;
class AnalitycsService;

// The review of the albums that wait to enter the download queue: formats
// per album (the first one ever chosen becomes the default), removal of
// albums, tracks, CDs and extras, the destination folder, "Add to queue"
// and closing without adding.
class AwaitingController : public zd::BaseController {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by AwaitingBinding")
  // The glyph of every format selector's arrow: up while a format menu is open.
  Q_PROPERTY(QString formatMenuIcon READ formatMenuIcon NOTIFY formatMenuIconChanged)
  Q_PROPERTY(bool isFirstLaunch READ isFirstLaunch NOTIFY isFirstLaunchChanged)
  Q_PROPERTY(QString destinationFolder READ destinationFolder NOTIFY destinationFolderChanged)
  Q_PROPERTY(int awaitingCount READ awaitingCount NOTIFY awaitingCountChanged)
  // "Add to queue" can be pressed: albums wait, a format was chosen once, no
  // addition is under way.
  Q_PROPERTY(bool canAddToQueue READ canAddToQueue NOTIFY canAddToQueueChanged)
  // The waiting albums (AlbumListModel's roles): in state idle, or finished
  // when they are already downloaded in their format into the destination
  // folder (not queued unless the user asks for them again).
  Q_PROPERTY(QAbstractItemModel* albums READ albums CONSTANT)
 public:
  // Without an analytics service the additions are not reported.
  AwaitingController(DownloadListsService& lists, ListEditingService& editing, LibraryService& library,
                     DownloadQueueService& queue, DatabaseService& database, AnalitycsService* analytics,
                     Dialogs& dialogs, Toasts& toasts, QObject* parent = nullptr);
  ~AwaitingController() override;

  QString formatMenuIcon() const { return m_formatMenuIcon; }
  bool isFirstLaunch() const { return m_isFirstLaunch; }
  QString destinationFolder() const { return m_destinationFolder; }
  int awaitingCount() const;
  bool canAddToQueue() const;
  QAbstractItemModel* albums() { return &m_albums; }

  const QList<AudioFormat>& audioFormats() const { return m_audioFormats; }
  const QList<AudioFormat>& losslessFormats() const { return m_losslessFormats; }
  const QList<AudioFormat>& cdQualityFormats() const { return m_cdQualityFormats; }
  const QList<AudioFormat>& lossyFormats() const { return m_lossyFormats; }
  const QList<AudioFormat>& otherFormats() const { return m_otherFormats; }

  void onInit() override;
  QCoro::Task<> init();
  QCoro::Task<> _getUserPref();
  void getAudioFormatsCategory();
  // The entries of an album's format menu: group headers ({header: true,
  // text}) and formats ({header: false, text, value}); the lossless group
  // only for a hi-res album.
  Q_INVOKABLE QVariantList formatMenu(bool isHiRes);

  QCoro::Task<> updateAlbumFormat(QString albumId, QString format);
  Q_INVOKABLE void removeProduct(const QString& albumId);
  Q_INVOKABLE void removeTrack(const QString& albumId, const QString& trackId);
  Q_INVOKABLE void removeCd(const QString& albumId, int cd);
  Q_INVOKABLE void removeGoodie(const QString& albumId, int goodieIndex);
  QCoro::Task<> selectDownloadFolder();
  QCoro::Task<> addToQueue();
  Q_INVOKABLE void clearAwaitingQueue();
  // An album already downloaded is downloaded again all the same.
  Q_INVOKABLE void downloadAgain(const QString& albumId);

  // The view's requests that run on without it.
  Q_INVOKABLE void chooseFormat(const QString& albumId, const QString& format);
  Q_INVOKABLE void browse();
  Q_INVOKABLE void pressAddToQueue();
  Q_INVOKABLE void formatMenuOpened();
  Q_INVOKABLE void formatMenuClosed();

 Q_SIGNALS:
  void formatMenuIconChanged();
  void isFirstLaunchChanged();
  void destinationFolderChanged();
  void awaitingCountChanged();
  void canAddToQueueChanged();

 private:
  AlbumModelPtr findAlbum(const QString& id) const;
  void setFirstLaunch(bool value);
  void setDestinationFolder(const QString& folder);
  void setAdding(bool adding);
  void setFormatMenuIcon(const QString& glyph);
  // Looks for the albums' files in the destination folder (in the background).
  void findDownloaded(const AlbumList& albums);

  QPointer<DownloadListsService> m_lists;
  QPointer<ListEditingService> m_editing;
  QPointer<LibraryService> m_library;
  QPointer<DownloadQueueService> m_queue;
  QPointer<DatabaseService> m_database;
  QPointer<AnalitycsService> m_analytics;
  Dialogs& m_dialogs;
  QPointer<Toasts> m_toasts;
  AlbumStateFilter m_albums{{ProductState::idle, ProductState::finished}};
  QString m_formatMenuIcon = QStringLiteral("arrow_drop_down");
  bool m_isFirstLaunch = false;
  QString m_destinationFolder;
  bool m_adding = false;
  bool m_lastCanAdd = false;
  int m_lastAwaitingCount = 0;
  QList<AudioFormat> m_audioFormats;
  QList<AudioFormat> m_losslessFormats;
  QList<AudioFormat> m_cdQualityFormats;
  QList<AudioFormat> m_lossyFormats;
  QList<AudioFormat> m_otherFormats;
};

}  // namespace zd
