#include "views/settings/settings_download_controller.h"

#include "core/app_localizations.h"
#include "core/async.h"
#include "core/file_work.h"
#include "core/ui/dialogs.h"
#include "model/local/settings.h"
#include "platform/file_chooser.h"
#include "platform/folder_paths.h"
#include "platform/plugin_registry.h"
#include "services/download/download_service.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>

namespace zd {

namespace {

QVariantMap header(const QString& text) {
  return {{QStringLiteral("text"), text}, {QStringLiteral("value"), QString()}, {QStringLiteral("header"), true}};
}

QVariantMap entry(const QString& text, const QString& value) {
  return {{QStringLiteral("text"), text}, {QStringLiteral("value"), value}, {QStringLiteral("header"), false}};
}

QString downloadsFolder() {
  if (auto* folders = platform::plugin<platform::FolderPaths>()) return folders->downloads();
  return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

}  // namespace

SettingsDownloadController::SettingsDownloadController(Registry& registry, QObject* parent)
    : SettingsController(registry, parent), m_formats(AudioFormat::getAudioFormats()) {
  // The group headers and labels follow the interface language.
  connect(&AppLocalizations::instance(), &AppLocalizations::languageChanged, this, [this]() {
    m_formats = AudioFormat::getAudioFormats();
    fireAndForget(getAudioFormatsCategory(), QStringLiteral("SettingsController.getAudioFormatsCategory"));
  });
}

QCoro::Task<> SettingsDownloadController::initialize() {
  QPointer<SettingsDownloadController> self(this);
  const std::shared_ptr<Settings> settings = co_await loadedSettings();
  if (!self) co_return;
  if (settings) {
    setStorageLocation(settings->storageLocation.value_or(QString()));
    setFirstLaunch(settings->isFirstLaunch.value_or(false));
  }
  co_await getAudioFormatsCategory();
  if (!self) co_return;
  if (settings && settings->defaultAudioFormat) setSelectedFormat(*settings->defaultAudioFormat);
  co_await SettingsController::initialize();
}

QCoro::Task<> SettingsDownloadController::getAudioFormatsCategory() {
  static const QStringList lossless{QStringLiteral("ALAC"), QStringLiteral("FLAC"), QStringLiteral("AIFF"),
                                    QStringLiteral("WAV")};
  static const QStringList cdQuality{QStringLiteral("ALAC CD"), QStringLiteral("FLAC CD"), QStringLiteral("AIFF CD"),
                                     QStringLiteral("WAV CD")};
  static const QStringList lossy{QStringLiteral("MP3"), QStringLiteral("AAC")};
  m_lossless.clear();
  m_cdQuality.clear();
  m_lossy.clear();
  m_other.clear();
  for (const AudioFormat& format : m_formats) {
    if (lossless.contains(format.name))
      m_lossless << format;
    else if (cdQuality.contains(format.name))
      m_cdQuality << format;
    else if (lossy.contains(format.name))
      m_lossy << format;
    else
      m_other << format;
  }
  buildFormatEntries();
  co_return;
}

void SettingsDownloadController::buildFormatEntries() {
  // The lossless and lossy entries show the name, the CD-quality entries
  // their label under their header ("FLAC" for "FLAC CD"). The other group
  // is never offered.
  QVariantList entries;
  if (!m_lossless.isEmpty()) {
    //% "Lossless"
    entries << header(qtTrId("format_lossless"));
    for (const AudioFormat& f : m_lossless) entries << entry(f.name, f.name);
  }
  if (!m_cdQuality.isEmpty()) {
    //% "CD Quality"
    entries << header(qtTrId("format_cdquality"));
    for (const AudioFormat& f : m_cdQuality) entries << entry(f.label, f.name);
  }
  if (!m_lossy.isEmpty()) {
    //% "Lossy"
    entries << header(qtTrId("format_lossy"));
    for (const AudioFormat& f : m_lossy) entries << entry(f.name, f.name);
  }
  m_formatEntries = entries;
  Q_EMIT formatEntriesChanged();
}

void SettingsDownloadController::selectedFormatChanged(const QString& name) {
  const bool offered = std::any_of(m_formatEntries.cbegin(), m_formatEntries.cend(), [&](const QVariant& e) {
    const QVariantMap m = e.toMap();
    return !m.value(QStringLiteral("header")).toBool() && m.value(QStringLiteral("value")).toString() == name;
  });
  if (!offered) return;
  const auto settings = currentSettings();
  if (m_isFirstLaunch) {
    setFirstLaunch(false);
    if (settings) settings->isFirstLaunch = false;
  }
  setSelectedFormat(name);
  if (!settings) return;
  settings->defaultAudioFormat = name;
  saveSettingsLater();
}

QCoro::Task<> SettingsDownloadController::selectDownloadFolder() {
  QPointer<SettingsDownloadController> self(this);
  std::optional<QString> chosen;
  if (auto* chooser = platform::plugin<platform::FileChooser>()) {
    //% "Storage location"
    const QString title = qtTrId("settings_store_location_title");
    chosen = co_await chooser->getDirectoryPath(title, m_storageLocation);
  }
  if (!self) co_return;
  QString folder;
  if (!chosen || chosen->isEmpty()) {
    // Cancelled: a location that still exists stays; a vanished one gives way
    // to the Downloads folder.
    if (!m_storageLocation.isEmpty()) {
      const auto checking = [path = m_storageLocation]() { return QFileInfo(path).isDir(); };
      const bool stays = co_await runFileWork(checking);
      if (!self || stays) co_return;
    }
    folder = downloadsFolder();
  } else {
    folder = QDir::cleanPath(*chosen);
    const bool writable = co_await DownloadService::isDirectoryWritable(folder);
    if (!self) co_return;
    if (!writable) {
      // Nothing could be downloaded there: say so and keep the current location.
      co_await dialogs().showFolderNotWritableError(folder);
      co_return;
    }
  }
  setStorageLocation(folder);
  if (const auto settings = currentSettings()) {
    settings->storageLocation = folder;
    saveSettingsLater();
  }
}

QCoro::Task<> SettingsDownloadController::dlCoverChanged(bool value) {
  QPointer<SettingsDownloadController> self(this);
  if (const auto settings = currentSettings()) settings->coverDownload = value;
  co_await saveSettings();
  if (self) setCoverFlag(value);
}

QCoro::Task<> SettingsDownloadController::dlGoodiesChanged(bool value) {
  QPointer<SettingsDownloadController> self(this);
  if (const auto settings = currentSettings()) settings->goodiesDownload = value;
  co_await saveSettings();
  if (self) setGoodiesFlag(value);
}

void SettingsDownloadController::browse() {
  fireAndForget(selectDownloadFolder(), QStringLiteral("SettingsController.selectDownloadFolder"));
}

void SettingsDownloadController::toggleCoverDownload(bool on) {
  fireAndForget(dlCoverChanged(on), QStringLiteral("SettingsController.dlCoverChanged"));
}

void SettingsDownloadController::toggleGoodiesDownload(bool on) {
  fireAndForget(dlGoodiesChanged(on), QStringLiteral("SettingsController.dlGoodiesChanged"));
}

void SettingsDownloadController::setSelectedFormat(const QString& name) {
  if (m_selectedFormat == name) return;
  m_selectedFormat = name;
  Q_EMIT selectedFormatUpdated();
}

void SettingsDownloadController::setFirstLaunch(bool on) {
  if (m_isFirstLaunch == on) return;
  m_isFirstLaunch = on;
  Q_EMIT isFirstLaunchChanged();
}

void SettingsDownloadController::setStorageLocation(const QString& folder) {
  if (m_storageLocation == folder) return;
  m_storageLocation = folder;
  Q_EMIT storageLocationChanged();
}

}  // namespace zd
