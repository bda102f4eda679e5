/*
 * Puts each dialog to the user through a DialogRequest once a layer is attached, and through the
 * terminal dialogs before that. A question that needs an answer goes from its show method to
 * ask(), which opens a request, emits requested and suspends until answered arrives. The view
 * calls answer() or dismiss() on the request, and later release(), which ends its life. The update
 * dialog runs its own loop instead, because a failed install must leave the same request open for
 * another answer.
 */
#include "core/ui/qml_dialogs.h"

#include "core/async.h"
#include "core/ui/terminal_dialogs.h"

#include <QCoroSignal>
#include <QJSEngine>
#include <QPointer>

namespace zd {

DialogRequest::DialogRequest(Kind kind, QString folder, QObject* parent)
    : QObject(parent), m_kind(kind), m_folder(std::move(folder)) {}

// The three error kinds left out here ignore a click outside: dismiss() does nothing for them and
// they wait for a button.
bool DialogRequest::closesOnOutsideClick() const {
  return m_kind == ClearQueue || m_kind == DiskSpace || m_kind == Update || m_kind == LinksUnavailable ||
         m_kind == QuitWhileDownloading;
}

void DialogRequest::answer(bool confirmed) {
  if (!m_open || m_busy) return;
  // The update dialog stays open while its package is fetched, and is busy
  // from now on: a second press before the installer starts must not answer
  // again (the waiter is resumed once per answer, through a queued call).
  if (m_kind == Update && confirmed)
    setBusy(true);
  else
    close();
  // Emitted last, so that a waiter resumed by it already sees the request closed or busy.
  Q_EMIT answered(confirmed);
}

void DialogRequest::dismiss() {
  if (closesOnOutsideClick()) answer(false);
}

void DialogRequest::release(QObject* popup) {
  if (popup) {
    // Waiting for the popup's destruction keeps the request alive for bindings that still read it
    // while the popup goes.
    connect(popup, &QObject::destroyed, this, &QObject::deleteLater);
  } else {
    deleteLater();
  }
}

void DialogRequest::setBusy(bool busy) {
  if (m_busy == busy) return;
  m_busy = busy;
  Q_EMIT busyChanged();
}

void DialogRequest::close() {
  if (!m_open) return;
  m_open = false;
  m_busy = false;
  Q_EMIT isOpenChanged();
}

QmlDialogs::QmlDialogs(QObject* parent) : QObject(parent), m_terminal(std::make_unique<TerminalDialogs>()) {}

QmlDialogs::~QmlDialogs() = default;

void QmlDialogs::attachLayer() { m_layer = true; }

QList<DialogRequest*> QmlDialogs::openDialogs() const {
  // Closed requests stay children until release() has them deleted, so they are filtered out here.
  QList<DialogRequest*> open;
  for (auto* request : findChildren<DialogRequest*>(Qt::FindDirectChildrenOnly))
    if (request->isOpen()) open << request;
  return open;
}

DialogRequest* QmlDialogs::open(DialogRequest::Kind kind, QString folder) {
  auto* request = new DialogRequest(kind, std::move(folder), this);
  // Keeps the JavaScript engine from collecting the request; the parent or release() ends its
  // life.
  QJSEngine::setObjectOwnership(request, QJSEngine::CppOwnership);
  Q_EMIT requested(request);
  return request;
}

QCoro::Task<bool> QmlDialogs::ask(DialogRequest::Kind kind, QString folder) {
  DialogRequest* request = open(kind, std::move(folder));
  const bool confirmed = co_await qCoro(request, &DialogRequest::answered);
  co_return confirmed;
}

QCoro::Task<bool> QmlDialogs::showDownloadingError() {
  if (!m_layer) return m_terminal->showDownloadingError();
  return ask(DialogRequest::DownloadingError);
}

QCoro::Task<bool> QmlDialogs::showConnectionError() {
  if (!m_layer) return m_terminal->showConnectionError();
  return ask(DialogRequest::ConnectionError);
}

QCoro::Task<bool> QmlDialogs::showFolderNotWritableError(QString folder) {
  if (!m_layer) return m_terminal->showFolderNotWritableError(std::move(folder));
  return ask(DialogRequest::FolderNotWritable, std::move(folder));
}

QCoro::Task<bool> QmlDialogs::showClearQueueDialog() {
  if (!m_layer) return m_terminal->showClearQueueDialog();
  return ask(DialogRequest::ClearQueue);
}

QCoro::Task<bool> QmlDialogs::showQuitWhileDownloadingDialog() {
  if (!m_layer) return m_terminal->showQuitWhileDownloadingDialog();
  return ask(DialogRequest::QuitWhileDownloading);
}

void QmlDialogs::showDiskSpaceError() {
  if (!m_layer) {
    m_terminal->showDiskSpaceError();
    return;
  }
  open(DialogRequest::DiskSpace);
}

void QmlDialogs::showLinksUnavailableError() {
  if (!m_layer) {
    m_terminal->showLinksUnavailableError();
    return;
  }
  open(DialogRequest::LinksUnavailable);
}

QCoro::Task<> QmlDialogs::showUpdateDialog(std::function<QCoro::Task<>()> install) {
  if (!m_layer) {
    co_await m_terminal->showUpdateDialog(std::move(install));
    co_return;
  }
  // The request can be deleted while this coroutine is suspended, so the pointer is checked after
  // each wait.
  QPointer<DialogRequest> request = open(DialogRequest::Update);
  while (request && request->isOpen()) {
    const bool confirmed = co_await qCoro(request.data(), &DialogRequest::answered);
    if (!confirmed || !request) break;
    request->setBusy(true);
    // Carries the result out of the handler: after a failure the loop waits for the next answer,
    // after a success close() ends it.
    bool failed = false;
    try {
      co_await install();
    } catch (...) {
      // The dialog stays open: the user can still cancel.
      reportUnhandledError(std::current_exception(), QStringLiteral("update package"));
      failed = true;
    }
    if (!request) break;
    request->setBusy(false);
    if (!failed) request->close();
  }
}

}  // namespace zd
