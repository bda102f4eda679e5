#pragma once

#include "views/settings/settings_controller.h"

namespace zd {

class DownloadQueueService;

// The network section: how many downloads run at the same time. It shows
// the limit in effect and stores the one chosen here.
class SettingsNetworkController : public zd::SettingsController {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by SettingsBinding")
  Q_PROPERTY(int simultaneousDownloads READ simultaneousDownloads NOTIFY simultaneousDownloadsChanged)

 public:
  static constexpr int kMinimum = 1;
  static constexpr int kMaximum = 5;

  SettingsNetworkController(DatabaseService& settingsService, DownloadQueueService& queue, QObject* parent = nullptr);

  // Stores the number and hands it to the running downloads at once.
  QCoro::Task<> updateSimultaneousDownloads(int count);
  Q_INVOKABLE void chooseSimultaneousDownloads(int count);

  // The limit in effect; the stored one until the download service has one.
  int simultaneousDownloads() const;

 Q_SIGNALS:
  void simultaneousDownloadsChanged();

 private:
  DownloadQueueService& m_queue;
};

}  // namespace zd
