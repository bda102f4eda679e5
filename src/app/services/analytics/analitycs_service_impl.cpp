/*
 * Turns settings and downloads into analytics events, and pipeline steps into log lines. onInit()
 * caches the package information and then calls initMixpanel(), which creates the client when a
 * token and a valid address are set. Events pass through send(), which gives them to the client
 * or, while there is none, queues them in m_early. Once initMixpanel() has made the client, it
 * hands over the queued events in their original order.
 */
#include "services/analytics/analitycs_service_impl.h"

#include "core/config.h"
#include "core/globals.h"
#include "core/logger.h"
#include "model/local/settings.h"
#include "platform/folder_paths.h"
#include "platform/plugin_registry.h"
#include "platform/preferences.h"

#include <QDir>
#include <QStandardPaths>
#include <QUuid>

namespace zd {

namespace {
// Bounds the queue used while there is no client: with 100 events waiting, the next one is dropped
// and the older ones stay.
constexpr qsizetype kMaxEarlyEvents = 100;
const QString kInstallationIdKey = QStringLiteral("analyticsInstallationId");

QString downloadsFolder() {
  if (auto* folders = platform::plugin<platform::FolderPaths>()) return folders->downloads();
  return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}
}  // namespace

QString AnalitycsServiceImpl::storageLocationKind(const QString& storageLocation) {
  // The path itself names the user (their home folder) and their folders:
  // only whether the default was kept leaves the machine.
  if (storageLocation.isEmpty()) return QStringLiteral("default");
  const QString downloads = downloadsFolder();
  // Cleaning both sides makes "/data/Downloads/" equal to "/data/Downloads". The comparison is of
  // text only, so a symbolic link to the folder counts as custom.
  if (!downloads.isEmpty() && QDir::cleanPath(storageLocation) == QDir::cleanPath(downloads))
    return QStringLiteral("default");
  return QStringLiteral("custom");
}

AnalitycsServiceImpl::AnalitycsServiceImpl(Registry& registry)
    : AnalitycsServiceImpl(Options{config::analyticsToken(), QUrl(config::analyticsUrl())}, registry.find<Globals>()) {}

AnalitycsServiceImpl::AnalitycsServiceImpl(Options options, const Globals& globals, QObject* parent)
    : AnalitycsService(parent),
      m_options(std::move(options)),
      m_globals(globals),
      m_log(getLogger(QStringLiteral("AnalitycsService"))),
      m_stepLog(getLogger(QStringLiteral("DownloadService"))) {}

AnalitycsServiceImpl::~AnalitycsServiceImpl() = default;

QCoro::Task<> AnalitycsServiceImpl::onInit() {
  // Without the plugin m_packageInfo stays empty, and trackSettings() reports the version from the
  // build settings instead.
  if (auto* info = platform::plugin<platform::PackageInfoProvider>()) m_packageInfo = info->packageInfo();
  initMixpanel();
  co_return;
}

QString AnalitycsServiceImpl::installationId() const {
  // A random id kept between runs, so that events of one installation belong together.
  auto* prefs = platform::plugin<platform::Preferences>();
  if (prefs) {
    // An empty stored value counts as missing and is replaced by a new id below.
    if (auto stored = prefs->value(kInstallationIdKey); stored && !stored->isEmpty()) return *stored;
  }
  const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
  // Without a preferences plugin the id is not stored, so it lasts only as long as the client it
  // is given to.
  if (prefs) prefs->setValue(kInstallationIdKey, id);
  return id;
}

void AnalitycsServiceImpl::initMixpanel() {
  // A repeated call changes nothing once the client exists, so the id and the connection settings
  // stay those of the first successful call.
  if (m_mixpanel) return;
  // Returning here comes before installationId() is called, so no id is created or stored while
  // analytics are off.
  if (m_options.token.isEmpty() || !m_options.endpoint.isValid()) {
    m_log.fine(QStringLiteral("Analytics are off: no project token or no address"));
    m_early.clear();
    return;
  }
  m_mixpanel = new MixpanelClient(
      m_options.token, m_options.endpoint, installationId(),
      [log = &m_log](const QString& error) {
        // The callback holds the logger's address and not the service, so it uses no member of
        // this object when an answer comes in.
        log->warning(QStringLiteral("Analytics not sent"), LogError{QStringLiteral("AnalyticsError"), error, {}});
      },
      this);
  // The exchange empties the member before the loop, so no event is left there to be sent twice.
  // The client sets the time in track(), so queued events carry the time of this hand-over.
  const auto early = std::exchange(m_early, {});
  for (const auto& [event, properties] : early) m_mixpanel->track(event, properties);
}

void AnalitycsServiceImpl::send(const QString& event, Json properties) {
  if (m_mixpanel) {
    m_mixpanel->track(event, properties);
  } else if (m_early.size() < kMaxEarlyEvents) {
    m_early.append({event, std::move(properties)});
  }
}

void AnalitycsServiceImpl::trackSettings(bool openWithOS, const QString& displayMode, const QString& language,
                                         const QString& defaultFormat, const QString& storageLocation,
                                         qint64 simultaneousDownload, bool coverDownload, bool goodiesDownload) {
  auto* platformInfo = platform::plugin<platform::PackageInfoProvider>();
  Json p = Json::object();
  p["openWithOS"] = openWithOS;
  // The platform this copy runs on.
  p["appOS"] = platformInfo ? platformInfo->osName().toStdString() : std::string();
  // Without the plugin both system fields are still present but hold empty text, so the event
  // keeps the same set of keys.
  p["appOSVersion"] = platformInfo ? platformInfo->osVersion().toStdString() : std::string();
  p["appVersion"] = m_packageInfo ? m_packageInfo->version.toStdString() : config::appVersion().toStdString();
  p["displayMode"] = displayMode.toStdString();
  p["language"] = language.toStdString();
  p["defaultFormat"] = defaultFormat.toStdString();
  p["storageLocation"] = storageLocationKind(storageLocation).toStdString();
  p["simultaneousDownload"] = simultaneousDownload;
  p["coverDownload"] = coverDownload;
  p["goodiesDownload"] = goodiesDownload;
  send(QStringLiteral("DownloaderApp Settings"), std::move(p));
}

void AnalitycsServiceImpl::trackDownload(const QString& itemType, const QString& itemFormat,
                                         const QString& itemQuality) {
  auto* platformInfo = platform::plugin<platform::PackageInfoProvider>();
  // The region comes from the locale settings, not from where the computer is; a locale that
  // yields no country code is reported as "N/A".
  const std::optional<QString> region =
      platformInfo ? localeCountryCode(platformInfo->systemLocale()) : localeCountryCode(QLocale::system());
  const SemVer& version = m_globals.currentVersion;
  Json p = Json::object();
  p["userStore"] = "N/A";
  p["userCountry"] = region.value_or(QStringLiteral("N/A")).toStdString();
  p["itemType"] = itemType.toStdString();
  p["itemFormat"] = itemFormat.toStdString();
  p["itemQuality"] = itemQuality.toStdString();
  p["source"] = "Desktop";
  // When toString() gives 1.2.3 and the build is 45, this reports "1.2.3+45".
  p["appVersion"] = (version.toString() + QLatin1Char('+') + version.build).toStdString();
  send(QStringLiteral("Downloaded Content"), std::move(p));
}

void AnalitycsServiceImpl::trackDownloadStep(const QString& format, const QString& quality, const QString& trackId,
                                             const QString& isrc, const QString& step, const QString& status) {
  // Uses the logger obtained under the name DownloadService, so these lines are found under that
  // name and not under AnalitycsService.
  m_stepLog.finer(QStringLiteral("Download step: ") + step + QStringLiteral(", stepStatus: ") + status +
                  QStringLiteral(", itemFormat: ") + format + QStringLiteral(",itemQuality: ") + quality +
                  QStringLiteral(", itemID: ") + trackId + QStringLiteral(", itemISRC: ") + isrc);
}

}  // namespace zd
