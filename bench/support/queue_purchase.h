#pragma once

// The start of a benchmark's purchase, as a customer makes it: the settings
// of a returning user (FLAC, five downloads at a time, `destination` as the
// storage location), the purchase of `token` resolved and admitted to the
// queue in FLAC. False when the purchase could not be resolved or admitted.

#include "core/registry.h"
#include "model/local/settings.h"
#include "services/database/database_service.h"
#include "services/download/download_service.h"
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
  auto& download = registry.find<DownloadService>();
  QCoro::waitFor(download.updateConcurrentDl(5));

  QCoro::waitFor(download.updateOrderProducts(token));
  if (download.awaitingList().isEmpty()) return false;
  for (const AlbumModelPtr& album : download.awaitingList()) {
    album->selectedFormat = album->format = QStringLiteral("FLAC");
    for (const auto& track : album->tracks) track->selectedFormat = QStringLiteral("FLAC");
  }
  return QCoro::waitFor(QueueAdmission(registry).addToQueue(destination)).has_value();
}

}  // namespace zd::bench
