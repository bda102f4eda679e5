/*
 * Offers one limit on simultaneous downloads to the settings page. A choice is set in the settings
 * and then handed to the queue; change signals from both are forwarded as one. The getter works
 * out the value on each read, so the controller keeps no copy.
 */
#include "views/settings/settings_network_controller.h"

#include "core/async.h"
#include "model/local/app_settings.h"
#include "services/download/download_queue_service.h"

#include <QPointer>

namespace zd {

SettingsNetworkController::SettingsNetworkController(DatabaseService& settingsService, DownloadQueueService& queue,
                                                     QObject* parent)
    : SettingsController(settingsService, parent), m_queue(queue) {
  // The queue screen's selector changes the running limit without storing
  // it: the page shows the limit in effect, whichever selector set it.
  connect(&m_queue, &DownloadQueueService::simultaneousDownloadsChanged, this,
          &SettingsNetworkController::simultaneousDownloadsChanged);
  connect(&settings(), &AppSettings::simultaneousDownloadChanged, this,
          &SettingsNetworkController::simultaneousDownloadsChanged);
}

int SettingsNetworkController::simultaneousDownloads() const {
  const int running = m_queue.simultaneousDownloads();
  return running > 0 ? running : int(settings().simultaneousDownload());
}

QCoro::Task<> SettingsNetworkController::updateSimultaneousDownloads(int count) {
  // A count out of range, 0 or 6 for instance, is dropped here: it reaches neither the settings
  // nor the queue.
  if (count < kMinimum || count > kMaximum) co_return;
  // Set before the co_await, so the settings do not wait for the queue.
  settings().setSimultaneousDownload(count);
  co_await m_queue.updateConcurrentDl(count);
}

void SettingsNetworkController::chooseSimultaneousDownloads(int count) {
  fireAndForget(updateSimultaneousDownloads(count), QStringLiteral("SettingsController.updateSimultaneousDownloads"));
}

}  // namespace zd
