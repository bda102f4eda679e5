#pragma once

#include "core/base_controller.h"
#include "services/download/state_rules.h"

#include <QCoroTask>
#include <QPointer>

#include <chrono>
#include <optional>

class QAbstractItemModel;

namespace zd {

class DatabaseService;
class Dialogs;
class DownloadListsService;
class DownloadQueueService;
class ListEditingService;

// The download queue: the albums of the download list with their states,
// open-folder and retry per album, and the controls of the whole queue
// (simultaneous downloads, removal of ended albums, clearing, and the
// start / pause / resume button with its one-second guard).
class DownloadsController : public zd::BaseController {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by DownloadsBinding")
  Q_PROPERTY(QAbstractItemModel* albums READ albums CONSTANT)
  Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY controlsChanged)
  Q_PROPERTY(bool isBusy READ isBusy NOTIFY isBusyChanged)
  Q_PROPERTY(int selectedSimultaneous READ selectedSimultaneous NOTIFY selectedSimultaneousChanged)
  Q_PROPERTY(int simultaneousDownloads READ simultaneousDownloads NOTIFY simultaneousDownloadsChanged)
  // The main button: Start, Pause or Resume (DownloadButton).
  Q_PROPERTY(Button downloadButton READ downloadButton NOTIFY controlsChanged)
  Q_PROPERTY(bool canRemoveFinished READ canRemoveFinished NOTIFY controlsChanged)
  Q_PROPERTY(bool canClearQueue READ canClearQueue NOTIFY controlsChanged)
  // While anything downloads: the overall speed, and the time left when the
  // sizes of everything under way are known ("12.50 MB/s · 3:05 left").
  Q_PROPERTY(QString progressText READ progressText NOTIFY progressTextChanged)
 public:
  enum Button { Start, Pause, Resume };
  Q_ENUM(Button)

  // dialogs: where clearing the queue is confirmed.
  DownloadsController(DownloadListsService& lists, DownloadQueueService& queue, ListEditingService& editing,
                      DatabaseService& database, Dialogs& dialogs, QObject* parent = nullptr);

  QAbstractItemModel* albums() const;
  bool isEmpty() const;
  bool isBusy() const { return m_isBusy; }
  int selectedSimultaneous() const { return m_selectedSimultaneous; }
  int simultaneousDownloads() const;
  Button downloadButton() const;
  bool canRemoveFinished() const { return m_controls.canRemoveFinished; }
  bool canClearQueue() const { return m_controls.canClearQueue; }
  QString progressText() const { return m_progressText; }
  // The text for this speed (bytes per second) and the bytes still to come
  // (nothing when not every size is known yet).
  static QString progressTextFor(double speed, std::optional<qint64> remaining);

  void onInit() override;
  QCoro::Task<> _getUserPref();

  Q_INVOKABLE void sortByTitle();
  Q_INVOKABLE void retryAlbum(const QString& albumId);
  QCoro::Task<> openFolder(QString albumId);
  QCoro::Task<> pressDownloadButton();
  QCoro::Task<> startDownload();
  void pauseDownload();
  void resumeDownload();
  void clearQueue();
  void removeFinishedContent();
  // "Clear the queue": asks first, clears only on yes.
  QCoro::Task<> confirmClearQueue();
  QCoro::Task<> updateSimultaneousDownloads(int count);
  void menuChanged(int count);
  // Keeps an album line's opened or closed state with the album.
  Q_INVOKABLE void setExpanded(const QString& albumId, bool expanded);

  // The view's requests that run on without it.
  Q_INVOKABLE void pressOpenFolder(const QString& albumId);
  Q_INVOKABLE void pressMainButton();
  Q_INVOKABLE void pressRemoveFinished();
  Q_INVOKABLE void pressClearQueue();
  Q_INVOKABLE void chooseSimultaneous(int count);

  // How long the main button ignores presses after one.
  std::chrono::milliseconds busyGuard{1000};

 Q_SIGNALS:
  void controlsChanged();
  void isBusyChanged();
  void selectedSimultaneousChanged();
  void simultaneousDownloadsChanged();
  void progressTextChanged();

 private:
  void updateControls();
  void updateProgressText();
  void setBusy(bool busy);

  QPointer<DownloadListsService> m_lists;
  QPointer<DownloadQueueService> m_queue;
  QPointer<ListEditingService> m_editing;
  QPointer<DatabaseService> m_database;
  Dialogs& m_dialogs;
  rules::QueueControls m_controls;
  bool m_isEmpty = true;
  bool m_isBusy = false;
  int m_selectedSimultaneous = 0;
  QString m_progressText;
};

}  // namespace zd
