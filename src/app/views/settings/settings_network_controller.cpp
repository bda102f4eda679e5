#include "views/settings/settings_network_controller.h"

#include "core/async.h"
#include "core/registry.h"
#include "model/local/settings.h"
#include "services/download/download_service.h"

#include <QPointer>

namespace zd {

SettingsNetworkController::SettingsNetworkController(Registry& registry, QObject* parent)
    : SettingsController(registry, parent), m_download(registry.find<DownloadService>()) {
  // The queue screen's selector changes the running limit without storing
  // it: the page shows the limit in effect, whichever selector set it.
  connect(&m_download, &DownloadService::simultaneousDownloadsChanged, this,
          [this]() { setSimultaneousDownloads(m_download.simultaneousDownloads()); });
}

QCoro::Task<> SettingsNetworkController::initialize() {
  QPointer<SettingsNetworkController> self(this);
  const std::shared_ptr<Settings> settings = co_await loadedSettings();
  if (!self) co_return;
  if (m_download.simultaneousDownloads() > 0) {
    setSimultaneousDownloads(m_download.simultaneousDownloads());
  } else if (settings && settings->simultaneousDownload) {
    setSimultaneousDownloads(int(*settings->simultaneousDownload));
  }
  co_await SettingsController::initialize();
}

QCoro::Task<> SettingsNetworkController::updateSimultaneousDownloads(int count) {
  if (count < kMinimum || count > kMaximum) co_return;
  setSimultaneousDownloads(count);
  if (const auto settings = currentSettings()) {
    settings->simultaneousDownload = count;
    saveSettingsLater();
  }
  co_await m_download.updateConcurrentDl(count);
}

void SettingsNetworkController::chooseSimultaneousDownloads(int count) {
  fireAndForget(updateSimultaneousDownloads(count), QStringLiteral("SettingsController.updateSimultaneousDownloads"));
}

void SettingsNetworkController::setSimultaneousDownloads(int count) {
  if (m_simultaneousDownloads == count) return;
  m_simultaneousDownloads = count;
  Q_EMIT simultaneousDownloadsChanged();
}

}  // namespace zd
