/*
 * Runs the download section: it builds the format menu, checks the user's format and folder
 * choices, and stores them in the settings object. The start-up loads the settings, builds the
 * menu and then runs the base class's part. Choosing a folder is the longest path: it waits for
 * the picker and a check on disk, and checks after each of these waits that the controller still
 * exists. The format menu is rebuilt whenever the interface language changes.
 */
#include "views/settings/settings_download_controller.h"

#include "core/app_localizations.h"
#include "core/async.h"
#include "core/file_work.h"
#include "core/ui/dialogs.h"
#include "model/local/app_settings.h"
#include "platform/file_chooser.h"
#include "platform/folder_paths.h"
#include "platform/plugin_registry.h"
#include "services/download/library_service.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>

namespace zd {

namespace {

// The platform's own answer comes first; Qt's standard location serves when there is no such
// plugin.
QString downloadsFolder() {
  if (auto* folders = platform::plugin<platform::FolderPaths>()) return folders->downloads();
  return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

}  // namespace

SettingsDownloadController::SettingsDownloadController(DatabaseService& settingsService, Dialogs& dialogs,
                                                       QObject* parent)
    : SettingsController(settingsService, parent), m_dialogs(dialogs) {
  // The group headers and labels follow the interface language.
  connect(&AppLocalizations::instance(), &AppLocalizations::languageChanged, this, [this]() {
    fireAndForget(getAudioFormatsCategory(), QStringLiteral("SettingsController.getAudioFormatsCategory"));
  });
}

QCoro::Task<> SettingsDownloadController::initialize() {
  // Each wait below can outlive the page, so the pointer is tested before every further use of the
  // object.
  QPointer<SettingsDownloadController> self(this);
  co_await loadedSettings();
  if (!self) co_return;
  co_await getAudioFormatsCategory();
  if (!self) co_return;
  co_await SettingsController::initialize();
}

QCoro::Task<> SettingsDownloadController::getAudioFormatsCategory() {
  // The groups are kept in a member because the format getters return references into them; the
  // menu entries are then built from the same groups.
  m_groups = AudioFormatGroups::of(AudioFormat::getAudioFormats());
  // The other group is never offered; lossless and lossy entries show the
  // name, CD-quality entries their label under their header.
  FormatMenuOptions options;
  options.namesOutsideCdQuality = true;
  m_formatEntries = formatMenuEntries(m_groups, options);
  Q_EMIT formatEntriesChanged();
  co_return;
}

// The name must match an entry that is not a header. Headers are skipped explicitly because their
// missing value reads as an empty text, which an empty name would otherwise match.
void SettingsDownloadController::selectedFormatChanged(const QString& name) {
  const bool offered = std::any_of(m_formatEntries.cbegin(), m_formatEntries.cend(), [&](const QVariant& e) {
    const QVariantMap m = e.toMap();
    return !m.value(QStringLiteral("header")).toBool() && m.value(QStringLiteral("value")).toString() == name;
  });
  if (!offered) return;
  // The first choice ends the first launch.
  settings().update([&name](Settings& s) {
    s.isFirstLaunch = false;
    s.defaultAudioFormat = name;
  });
}

QCoro::Task<> SettingsDownloadController::selectDownloadFolder() {
  QPointer<SettingsDownloadController> self(this);
  // Stays empty when there is no file chooser, which is then handled like a cancelled dialog.
  std::optional<QString> chosen;
  if (auto* chooser = platform::plugin<platform::FileChooser>()) {
    //% "Storage location"
    const QString title = qtTrId("settings_store_location_title");
    const QString current = settings().storageLocation();
    chosen = co_await chooser->getDirectoryPath(title, current);
  }
  if (!self) co_return;
  QString folder;
  if (!chosen || chosen->isEmpty()) {
    // Cancelled: a location that still exists stays; a vanished one gives way
    // to the Downloads folder.
    if (!settings().storageLocation().isEmpty()) {
      // The path is copied into the lambda, so the check does not need the controller while it
      // runs.
      const auto checking = [path = settings().storageLocation()]() { return QFileInfo(path).isDir(); };
      const bool stays = co_await runFileWork(checking);
      // The controller is tested first; if the stored folder still exists, the setting is left
      // untouched.
      if (!self || stays) co_return;
    }
    folder = downloadsFolder();
  } else {
    // Cleaned before both the check and the storing, so they use the same path:
    // "/music/../albums/" becomes "/albums".
    folder = QDir::cleanPath(*chosen);
    const bool writable = co_await LibraryService::isDirectoryWritable(folder);
    if (!self) co_return;
    if (!writable) {
      // Nothing could be downloaded there: say so and keep the current location.
      co_await m_dialogs.showFolderNotWritableError(folder);
      co_return;
    }
  }
  // Reached with a picked folder that proved writable, or with the Downloads folder when nothing
  // was picked and the stored location is empty or gone.
  settings().setStorageLocation(folder);
}

QCoro::Task<> SettingsDownloadController::dlCoverChanged(bool value) {
  settings().setCoverDownload(value);
  // Nothing is awaited here; the co_return is what makes the function a coroutine that yields a
  // task.
  co_return;
}

QCoro::Task<> SettingsDownloadController::dlGoodiesChanged(bool value) {
  settings().setGoodiesDownload(value);
  co_return;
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

// The setting has the opposite sense of the switch: turning keep-awake on stores false for
// sleeping while downloading.
void SettingsDownloadController::toggleKeepAwake(bool on) { settings().setSleepWhileDownloading(!on); }

// A command of blanks only becomes empty, which counts as no command.
void SettingsDownloadController::setAlbumDoneCommand(const QString& command) {
  settings().setAlbumDoneCommand(command.trimmed());
}

}  // namespace zd
