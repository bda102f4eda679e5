#pragma once

#include "core/json.h"
#include "platform/package_info.h"
#include "services/analytics/analitycs_service.h"
#include "services/analytics/mixpanel_client.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QUrl>

#include <optional>

namespace zd {

struct Globals;
class Logger;

class AnalitycsServiceImpl : public AnalitycsService {
  Q_OBJECT
 public:
  struct Options {
    QString token;  // empty: nothing is sent
    QUrl endpoint;  // the analytics service's address; events go to <endpoint>/track
  };

  // Takes the project token and address from the build settings and the
  // application-wide values from the registry.
  explicit AnalitycsServiceImpl(Registry& registry);
  // globals: the installed version that downloads report.
  AnalitycsServiceImpl(Options options, const Globals& globals, QObject* parent = nullptr);
  ~AnalitycsServiceImpl() override;

  QCoro::Task<> onInit() override;
  void initMixpanel() override;
  void trackSettings(bool openWithOS, const QString& displayMode, const QString& language, const QString& defaultFormat,
                     const QString& storageLocation, qint64 simultaneousDownload, bool coverDownload,
                     bool goodiesDownload) override;
  void trackDownload(const QString& itemType, const QString& itemFormat, const QString& itemQuality) override;
  void trackDownloadStep(const QString& format, const QString& quality, const QString& trackId, const QString& isrc,
                         const QString& step, const QString& status) override;

  MixpanelClient* mixpanel() const { return m_mixpanel; }

  // What "storageLocation" reports of the folder: "default" when it is the
  // platform's Downloads folder (the first-launch setting), "custom" otherwise.
  static QString storageLocationKind(const QString& storageLocation);

 private:
  void send(const QString& event, Json properties);
  QString installationId() const;

  Options m_options;
  const Globals& m_globals;
  QPointer<MixpanelClient> m_mixpanel;
  std::optional<platform::PackageInfo> m_packageInfo;
  // Events asked for before the client exists; sent once it does.
  QList<QPair<QString, Json>> m_early;
  Logger& m_log;
  Logger& m_stepLog;
};

}  // namespace zd
