/*
 * Lets one pick at a time run through the window: pick() stores the title and start folder,
 * signals the layer and suspends until answered. accept(), reject(), detachLayer() and the
 * destructor all end an open pick through finish(), so its waiter is answered on each of these
 * paths.
 */
#include "core/ui/qml_folder_picker.h"

#include <QCoroSignal>
#include <QDir>

namespace zd {

namespace {
QPointer<QmlFolderPicker>& activePicker() {
  static QPointer<QmlFolderPicker> picker;
  return picker;
}
}  // namespace

QmlFolderPicker::QmlFolderPicker(QObject* parent) : QObject(parent) {}

QmlFolderPicker::~QmlFolderPicker() {
  // A pick still open completes as cancelled.
  if (m_open) finish(std::nullopt);
}

QmlFolderPicker* QmlFolderPicker::active() { return activePicker(); }

void QmlFolderPicker::attachLayer() {
  m_layer = true;
  activePicker() = this;
}

void QmlFolderPicker::detachLayer() {
  m_layer = false;
  // A picker attached later may have taken the place, and must keep it.
  if (activePicker() == this) activePicker() = nullptr;
  if (m_open) finish(std::nullopt);
}

QCoro::Task<std::optional<QString>> QmlFolderPicker::pick(QString title, QString initialFolder) {
  if (!m_layer || m_open) co_return std::nullopt;
  m_title = std::move(title);
  m_initialFolder = QUrl::fromLocalFile(QDir(initialFolder).exists() ? initialFolder : QDir::homePath());
  m_open = true;
  Q_EMIT isOpenChanged();
  Q_EMIT requested();
  const auto answer = co_await qCoro(this, &QmlFolderPicker::answered);
  co_return answer;
}

void QmlFolderPicker::accept(const QUrl& folder) {
  if (!m_open) return;
  if (!folder.isLocalFile()) {
    finish(std::nullopt);
    return;
  }
  finish(QDir::cleanPath(folder.toLocalFile()));
}

void QmlFolderPicker::reject() {
  if (m_open) finish(std::nullopt);
}

void QmlFolderPicker::finish(std::optional<QString> folder) {
  // Cleared before answered is emitted, so the resumed caller can start another pick at once.
  m_open = false;
  Q_EMIT isOpenChanged();
  Q_EMIT answered(std::move(folder));
}

}  // namespace zd
