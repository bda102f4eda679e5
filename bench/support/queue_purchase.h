#pragma once

// The start of a benchmark's purchase, as a customer makes it: the settings
// of a returning user (FLAC, five downloads at a time, `destination` as the
// storage location), the purchase of `token` resolved and admitted to the
// queue in FLAC. False when the purchase could not be resolved or admitted.

#include "core/registry.h"
#include "model/local/settings.h"
#include "services/database/database_service.h"
#include "services/download/download_lists_service.h"
#include "services/download/download_queue_service.h"
#include "services/download/purchase_intake_service.h"
#include "services/download/queue_admission.h"

#include <QCoroTask>
#include <QString>

namespace zd::bench {

inline bool queuePurchase(Registry& registry, const QString& token, const QString& destination) {
  auto& database = registry.find<DatabaseService>();
  QCoro::waitFor(database.getSettings());
  database.appSettings().update([&destination](Settings& settings) {
    settings.storageLocation = destination;
    settings.defaultAudioFormat = QStringLiteral("FLAC");
    settings.isFirstLaunch = false;
    settings.simultaneousDownload = 5;
  });
  auto& lists = registry.find<DownloadListsService>();
  auto& queue = registry.find<DownloadQueueService>();
  auto& intake = registry.find<PurchaseIntakeService>();
  QCoro::waitFor(queue.updateConcurrentDl(5));

  QCoro::waitFor(intake.updateOrderProducts(token));
  if (lists.awaitingList().isEmpty()) return false;
  for (const AlbumModelPtr& album : lists.awaitingList()) {
    album->selectedFormat = album->format = QStringLiteral("FLAC");
    for (const auto& track : album->tracks) track->selectedFormat = QStringLiteral("FLAC");
  }
  return QCoro::waitFor(QueueAdmission(registry).addToQueue(destination)).has_value();
}

}  // namespace zd::bench
