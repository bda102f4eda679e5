#pragma once

#include "core/ui/dialogs.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include <memory>

namespace zd {

// One dialog on the screen. The view only reports what the user did
// (a button, Enter, a click outside, Escape); whether that closes the dialog
// and what it answers is decided here.
class DialogRequest : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Dialogs are opened from C++")
  Q_PROPERTY(Kind kind READ kind CONSTANT)
  // The folder named by the folder-not-writable dialog.
  Q_PROPERTY(QString folder READ folder CONSTANT)
  // Clicking outside (or Escape) closes it, answering false.
  Q_PROPERTY(bool closesOnOutsideClick READ closesOnOutsideClick CONSTANT)
  // The update dialog while its package is being fetched: no answer is taken.
  Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)
  Q_PROPERTY(bool isOpen READ isOpen NOTIFY isOpenChanged)
 public:
  enum Kind {
    DownloadingError,
    ConnectionError,
    FolderNotWritable,
    ClearQueue,
    DiskSpace,
    Update,
    LinksUnavailable,
    QuitWhileDownloading
  };
  Q_ENUM(Kind)

  explicit DialogRequest(Kind kind, QString folder = {}, QObject* parent = nullptr);

  Kind kind() const { return m_kind; }
  QString folder() const { return m_folder; }
  bool closesOnOutsideClick() const;
  bool isBusy() const { return m_busy; }
  bool isOpen() const { return m_open; }

  // A button: true for the confirming one (also Enter), false for Cancel.
  Q_INVOKABLE void answer(bool confirmed);
  // A click outside the dialog, or Escape.
  Q_INVOKABLE void dismiss();
  // The view's dialog is going; this request goes once it is gone.
  Q_INVOKABLE void release(QObject* popup);

  void setBusy(bool busy);
  void close();

 Q_SIGNALS:
  void answered(bool confirmed);
  void busyChanged();
  void isOpenChanged();

 private:
  Kind m_kind;
  QString m_folder;
  bool m_busy = false;
  bool m_open = true;
};

// The dialogs of the windowed application: each operation opens its dialog
// in the window's dialog layer and completes with the user's answer. Until a
// layer is attached (no window yet) the dialogs go to the terminal.
class QmlDialogs : public QObject, public Dialogs {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the application's root")
 public:
  explicit QmlDialogs(QObject* parent = nullptr);
  ~QmlDialogs() override;

  QCoro::Task<bool> showDownloadingError() override;
  QCoro::Task<bool> showConnectionError() override;
  QCoro::Task<bool> showFolderNotWritableError(QString folder) override;
  QCoro::Task<bool> showClearQueueDialog() override;
  QCoro::Task<bool> showQuitWhileDownloadingDialog() override;
  void showDiskSpaceError() override;
  void showLinksUnavailableError() override;
  QCoro::Task<> showUpdateDialog(std::function<QCoro::Task<>()> install) override;

  // The window's dialog layer listens from now on.
  Q_INVOKABLE void attachLayer();
  bool hasLayer() const { return m_layer; }
  // The dialogs shown now, oldest first.
  QList<DialogRequest*> openDialogs() const;

 Q_SIGNALS:
  void requested(zd::DialogRequest* request);

 private:
  QCoro::Task<bool> ask(DialogRequest::Kind kind, QString folder = {});
  DialogRequest* open(DialogRequest::Kind kind, QString folder = {});

  bool m_layer = false;
  std::unique_ptr<Dialogs> m_terminal;
};

}  // namespace zd
