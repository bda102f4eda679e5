/*
 * Keeps settings, the download list and the download record as three entries of one key-value
 * store. getSettings decodes the stored settings or builds defaults and loads them into the shared
 * AppSettings object; its edited signal then leads to storeSettings, which writes first and
 * reports to analytics second. The list and the record are instead handed over as closures that
 * encode when the store writes. Settings have to be loaded before they can be stored, and onInit
 * does this at start and announces theme and language.
 */
#include "services/database/database_service_impl.h"

#include "core/globals.h"
#include "core/key_value_store.h"
#include "core/logger.h"
#include "model/local/history.h"
#include "model/local/history_reader.h"
#include "platform/folder_paths.h"
#include "platform/package_info.h"
#include "platform/plugin_registry.h"
#include "services/analytics/analitycs_service.h"

#include <QStandardPaths>

namespace zd {

namespace {
// These names locate data from earlier runs; changing one makes the existing entry look absent.
const QString kSettingsKey = QStringLiteral("settings");
const QString kHistoryKey = QStringLiteral("history");
const QString kRecordKey = QStringLiteral("downloaded");
}  // namespace

DatabaseServiceImpl::Environment DatabaseServiceImpl::platformEnvironment() {
  Environment env;
  // The plugin is looked up when the value is needed, not when the environment is built, so one
  // registered in between is still found. Qt's own answer serves when there is none.
  env.downloadsFolder = []() {
    if (auto* folders = platform::plugin<platform::FolderPaths>()) return folders->downloads();
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  };
  env.systemLocale = []() {
    if (auto* info = platform::plugin<platform::PackageInfoProvider>()) return info->systemLocale();
    return QLocale::system();
  };
  return env;
}

// A store that is not registered is passed on as null, which makes the other constructor open its
// own.
DatabaseServiceImpl::DatabaseServiceImpl(Registry& registry)
    : DatabaseServiceImpl(registry.find<Globals>(), &registry.find<AnalitycsService>(),
                          registry.isRegistered<KeyValueStore>() ? &registry.find<KeyValueStore>() : nullptr) {}

DatabaseServiceImpl::DatabaseServiceImpl(Globals& globals, AnalitycsService* analytics, KeyValueStore* store,
                                         Environment environment, QObject* parent)
    : DatabaseService(parent),
      m_analytics(analytics),
      m_globals(globals),
      m_store(store),
      m_environment(std::move(environment)),
      m_log(getLogger(QStringLiteral("DatabaseService"))),
      m_settings(new AppSettings(this)) {
  connect(m_settings, &AppSettings::edited, this, &DatabaseServiceImpl::storeSettings);
  if (!m_store) {
    // Normally opened by the entry point; open the container here when it was not.
    const QString folder = m_globals.appSupportPath.isEmpty()
                               ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                               : m_globals.appSupportPath;
    m_ownStore = std::make_unique<KeyValueStore>(QStringLiteral("downloader"), folder);
    m_ownStore->load();
    // From here on m_store is used the same way whoever owns the store; m_ownStore only keeps it
    // alive.
    m_store = m_ownStore.get();
  }
}

DatabaseServiceImpl::~DatabaseServiceImpl() = default;

QCoro::Task<> DatabaseServiceImpl::onInit() {
  std::shared_ptr<Settings> loaded;
  try {
    loaded = co_await getSettings();
  } catch (const std::exception& e) {
    // The stored value is left as it is; the start-up check reads the settings again and reports it.
    m_log.severe(QStringLiteral("Settings could not be read"), LogError::from(e));
    // Neither theme nor language is announced then, and both accessors stay empty.
    co_return;
  }
  try {
    m_themeMode = loaded->getThemeMode();
    // The member is set before the signal, so a slot that asks themeMode() gets the new value. An
    // unreadable theme is logged and skipped, and the language below is still announced.
    Q_EMIT themeModeChanged(*m_themeMode);
  } catch (const DecodeError& e) {
    m_log.severe(QStringLiteral("Settings could not be read"), LogError::from(e));
  }
  const QString language = loaded->effectiveLanguage().toLower();
  const QString country = loaded->effectiveCountry();
  if (!language.isEmpty()) {
    m_interfaceLocale = LocaleCode{language, country};
    Q_EMIT interfaceLocaleChanged(language, country);
  }
}

QCoro::Task<std::shared_ptr<Settings>> DatabaseServiceImpl::getSettings() {
  const std::optional<QString> stored = m_store->read(kSettingsKey);
  // Decoding happens on a local value: if it throws, the shared settings object has not been
  // touched.
  Settings settings = stored ? Settings::fromJson(*stored)
                             : Settings::defaults(m_environment.downloadsFolder(), m_environment.systemLocale());
  // The templates in effect are always the defaults; a stored one lasts until the next load.
  settings.directoryStructure = Settings::kDefaultDirectoryStructure;
  settings.fileStructure = Settings::kDefaultFileStructure;
  // Replaces whatever token was stored with the one held in the globals.
  settings.lastToken = m_globals.token;
  // These two are completed in the loaded record (stored at the next save).
  settings.defaultAudioFormat = settings.effectiveDefaultAudioFormat();
  settings.isFirstLaunch = settings.effectiveIsFirstLaunch();
  m_settings->load(settings);
  // Must follow load, because it edits the loaded record, and precede the copy below, so that the
  // caller receives the upgraded values.
  upgrade();
  co_return std::make_shared<Settings>(m_settings->record());
}

void DatabaseServiceImpl::upgrade() {
  // Version 0 marks a record not yet upgraded. Setting it to 1 below makes this a one-time step,
  // so a language chosen later is not overwritten by the system's.
  if (m_settings->record().effectiveSettingsVersion() != 0) return;
  const QLocale locale = m_environment.systemLocale();
  // A change of the settings: stored at once.
  m_settings->update([&locale](Settings& s) {
    s.language = localeLanguageCode(locale);
    // A locale without a country counts as US.
    s.country = localeCountryCode(locale).value_or(QStringLiteral("US"));
    s.settingsVersion = 1;
  });
}

QCoro::Task<> DatabaseServiceImpl::saveSettings() {
  // The write is handed to the store within this call; there is nothing to wait for.
  storeSettings();
  co_return;
}

void DatabaseServiceImpl::storeSettings() {
  // Writing an unloaded object would replace the stored settings with values that were never read.
  if (!m_settings->isLoaded()) {
    m_log.warning(QStringLiteral("No settings loaded; nothing to save"));
    return;
  }
  const Settings& s = m_settings->record();
  m_store->write(kSettingsKey, s.toJson());
  if (!m_analytics) return;
  // Each value dereferenced in the call below must be tested here; a new reported setting needs
  // both places changed.
  if (!s.openWithOS || !s.thememode || !s.language || !s.defaultAudioFormat || !s.storageLocation ||
      !s.simultaneousDownload || !s.coverDownload || !s.goodiesDownload) {
    // The settings are stored; only the report lacks values.
    getLogger(QStringLiteral("AnalitycsService"))
        .warning(QStringLiteral("Analytics not sent"),
                 LogError{QStringLiteral("AnalyticsError"), QStringLiteral("the settings lack values to report"), {}});
    return;
  }
  m_analytics->trackSettings(*s.openWithOS, *s.thememode, *s.language, *s.defaultAudioFormat, *s.storageLocation,
                             *s.simultaneousDownload, *s.coverDownload, *s.goodiesDownload);
}

QCoro::Task<AlbumList> DatabaseServiceImpl::getHistory() {
  // Album by album as the store decodes its file, without a copy of the
  // whole text; a text in another form is read whole.
  HistoryReader reader;
  // Both conditions are needed: the store must deliver the pieces and the reader must have reached
  // the end of the list. Otherwise whatever was collected is dropped and the text is read again as
  // a whole.
  if (m_store->readPieces(kHistoryKey, [&reader](std::string_view piece) { return reader.feed(piece); }) &&
      reader.finished()) {
    co_return reader.takeAlbums();
  }
  const auto stored = m_store->readUtf8(kHistoryKey);
  // No stored entry means an empty list, whereas a text that cannot be decoded throws to the
  // caller.
  if (!stored) co_return AlbumList{};
  co_return History::fromJson(std::string_view(stored->constData(), std::size_t(stored->size()))).toAlbums();
}

QCoro::Task<> DatabaseServiceImpl::saveHistory(AlbumList albums) {
  // Encoded when the store writes, so that a burst of saves encodes the latest list once.
  m_store->writeDeferredUtf8(kHistoryKey, [albums = std::move(albums)]() {
    return QByteArray::fromStdString(History::fromAlbums(albums).toJson());
  });
  co_return;
}

DownloadRecord DatabaseServiceImpl::getDownloadRecord() {
  const auto stored = m_store->readUtf8(kRecordKey);
  if (!stored) return {};
  try {
    return DownloadRecord::fromJson(std::string_view(stored->constData(), std::size_t(stored->size())));
  } catch (const std::exception& e) {
    // The unreadable text is set aside before returning, because the next saveDownloadRecord
    // writes to the same key and would replace it.
    const QString kept = m_store->keepAside(kRecordKey);
    m_log.severe(QStringLiteral("The record of downloaded files could not be read; it was kept as \"%1\"").arg(kept),
                 LogError::from(e));
  }
  return {};
}

void DatabaseServiceImpl::saveDownloadRecord(DownloadRecord record) {
  // The record moves into the closure for the same reason as the list in saveHistory.
  m_store->writeDeferredUtf8(kRecordKey,
                             [record = std::move(record)]() { return QByteArray::fromStdString(record.toJson()); });
}

}  // namespace zd
