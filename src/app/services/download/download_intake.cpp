// Purchase intake of DownloadServiceImpl: a purchase token becomes albums of
// the awaiting list.

#include "core/logger.h"
#include "core/ui/dialogs.h"
#include "model/local/settings.h"
#include "services/database/database_service.h"
#include "services/download/download_service_impl.h"
#include "services/download/purchase_intake.h"

#include <QSet>

namespace zd {

QCoro::Task<std::optional<QString>> DownloadServiceImpl::getTrackToken(QStringList tokens) {
  co_return co_await m_store.getTrackToken(std::move(tokens));
}

// Gives nothing both when the store has no answer and when an exception was caught, so the caller
// handles the two alike. The QPointer is tested after each wait, since the service may be
// destroyed meanwhile and its members must not be touched then.
QCoro::Task<std::optional<AlbumList>> DownloadServiceImpl::getPurchasedFiles(QStringList tokens) {
  QPointer<DownloadServiceImpl> self(this);
  setLoading(true);
  m_log.finest(QStringLiteral("getPurchasedFiles"));
  std::optional<AlbumList> result;
  try {
    const std::optional<QList<Token>> answer = co_await m_store._getPurchaseData(std::move(tokens));
    if (!self) co_return std::nullopt;
    if (answer) {
      // A link can arrive before the settings were first read.
      if (!settings() && m_database) co_await m_database->getSettings();
      if (!self) co_return std::nullopt;
      // Fetched after the last wait, so the pointer is not held across a suspension.
      const Settings* s = settings();
      // Caught below, so a missing location is logged and ends with no result.
      if (!s || s->effectiveStorageLocation().isEmpty())
        throw std::runtime_error("The settings hold no storage location");
      result = intake::buildAlbums(*answer, s->effectiveDefaultAudioFormat(), s->effectiveStorageLocation());
    }
  } catch (const std::exception& e) {
    if (!self) co_return std::nullopt;
    m_log.log(Level::severe, QString::fromUtf8(e.what()), std::nullopt,
              QStringLiteral("DownloadService.getPurchasedFiles\nDownloadService.updateOrderProducts"));
    result.reset();
  }
  setLoading(false);
  co_return result;
}

QCoro::Task<> DownloadServiceImpl::updateOrderProducts(QString token) {
  QPointer<DownloadServiceImpl> self(this);
  setLoading(true);
  QStringList tokens{token};
  const std::optional<AlbumList> albums = co_await getPurchasedFiles(std::move(tokens));
  if (!self) co_return;
  if (!albums) {
    // Loading ends before the dialog is awaited. No member is used after that wait, so it needs no
    // further check of self.
    setLoading(false);
    co_await dialogs().showDownloadingError();
    co_return;
  }
  QSet<QString> waiting;
  // An album already waiting keeps its row and object: with 1 and 2 waiting, a purchase of 2 and 3
  // adds only 3.
  for (const auto& album : awaitingList()) waiting.insert(album->id);
  AlbumList added;
  for (const auto& album : *albums) {
    if (!waiting.contains(album->id)) added.append(album);
  }
  // Appending directly to the model emits only the model's signals, so awaitingListChanged follows
  // by hand.
  m_awaitingModel->append(added);
  Q_EMIT awaitingListChanged();
  refreshListCount();
  Q_EMIT showDownloadsRequested();
  setLoading(false);
}

}  // namespace zd
