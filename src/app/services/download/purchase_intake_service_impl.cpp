/*
 * Turns purchase tokens into albums that wait for review. updateOrderProducts runs
 * getPurchasedFiles, which asks the store client for the answer, has the settings read if they are
 * not loaded yet and lets intake::buildAlbums make the albums; those not yet waiting are then
 * appended to the awaiting list. The coroutines that use members after a wait hold a QPointer to
 * the service and stop when it is gone.
 */
#include "services/download/purchase_intake_service_impl.h"

#include "core/config.h"
#include "core/logger.h"
#include "core/thread_affinity.h"
#include "core/ui/dialogs.h"
#include "model/local/settings.h"
#include "services/database/database_service.h"
#include "services/download/download_lists_service.h"
#include "services/download/download_options.h"
#include "services/download/purchase_intake.h"

#include <QSet>

namespace zd {

PurchaseIntakeServiceImpl::PurchaseIntakeServiceImpl(DownloadListsService& lists, DatabaseService* database,
                                                     const QString& storeApiBase, const Globals& globals,
                                                     Dialogs& dialogs, QObject* parent)
    : PurchaseIntakeService(parent),
      m_log(getLogger(QStringLiteral("DownloadService"))),
      m_lists(&lists),
      m_database(database),
      m_store(storeApiBase.isEmpty() ? config::storeApi() : storeApiBase, &globals),
      m_dialogs(dialogs) {}

// The comparison lets nested calls set the flag again without a second signal: updateOrderProducts
// and getPurchasedFiles both set it to true.
void PurchaseIntakeServiceImpl::setLoading(bool loading) {
  if (m_isLoading == loading) return;
  m_isLoading = loading;
  Q_EMIT isLoadingChanged();
}

// Neither sets the loading flag nor catches: an HttpError or DecodeError of the store client
// reaches the caller.
QCoro::Task<std::optional<QString>> PurchaseIntakeServiceImpl::getTrackToken(QStringList tokens) {
  co_return co_await m_store.getTrackToken(std::move(tokens));
}

QCoro::Task<std::optional<AlbumList>> PurchaseIntakeServiceImpl::getPurchasedFiles(QStringList tokens) {
  ZD_REQUIRE_OWN_THREAD();
  QPointer<PurchaseIntakeServiceImpl> self(this);
  setLoading(true);
  m_log.finest(QStringLiteral("getPurchasedFiles"));
  std::optional<AlbumList> result;
  try {
    const std::optional<QList<Token>> answer = co_await m_store._getPurchaseData(std::move(tokens));
    if (!self) co_return std::nullopt;
    if (answer) {
      // A link can arrive before the settings were first read.
      if (!loadedSettings(m_database) && m_database) co_await m_database->getSettings();
      if (!self) co_return std::nullopt;
      const Settings* s = loadedSettings(m_database);
      // Thrown to reach the handler below, so missing settings end like a failed request: logged,
      // with an empty result.
      if (!s || s->effectiveStorageLocation().isEmpty())
        throw std::runtime_error("The settings hold no storage location");
      result = intake::buildAlbums(*answer, s->effectiveDefaultAudioFormat(), s->effectiveStorageLocation());
    }
  } catch (const std::exception& e) {
    // The service may have gone during the wait that threw; m_log is a member and must not be
    // touched then.
    if (!self) co_return std::nullopt;
    m_log.log(Level::severe, QString::fromUtf8(e.what()), std::nullopt,
              QStringLiteral("DownloadService.getPurchasedFiles\nDownloadService.updateOrderProducts"));
    result.reset();
  }
  setLoading(false);
  co_return result;
}

QCoro::Task<> PurchaseIntakeServiceImpl::updateOrderProducts(QString token) {
  ZD_REQUIRE_OWN_THREAD();
  QPointer<PurchaseIntakeServiceImpl> self(this);
  setLoading(true);
  QStringList tokens{token};
  const std::optional<AlbumList> albums = co_await getPurchasedFiles(std::move(tokens));
  if (!self) co_return;
  if (!albums) {
    setLoading(false);
    co_await m_dialogs.showDownloadingError();
    co_return;
  }
  if (!m_lists) co_return;
  // The ids are collected after the wait, so albums that arrived meanwhile count too. With A
  // waiting and an answer of A and B, only B is appended.
  QSet<QString> waiting;
  for (const auto& album : m_lists->awaitingList()) waiting.insert(album->id);
  AlbumList added;
  for (const auto& album : *albums) {
    if (!waiting.contains(album->id)) added.append(album);
  }
  m_lists->appendToAwaitingList(added);
  m_lists->refreshListCount();
  Q_EMIT showDownloadsRequested();
  setLoading(false);
}

}  // namespace zd
