/*
 * Tags finished audio files by running a separate tagger program in the audio file's folder, after
 * installing that program where needed. writeTags takes a lock on the folder, then runTagger puts
 * the configuration file and cover in place, asks getExecutablePath for the program, runs it and
 * deletes the configuration after the run. The install lock is taken while a folder lock is held,
 * not the other way round, so the two cannot wait on each other. Disk work goes through
 * runFileWork, and failures are logged and come back as false or "ERROR".
 */
#include "services/tag_manager/tag_manager_service_impl.h"

#include "core/file_work.h"
#include "core/globals.h"
#include "core/logger.h"
#include "core/process.h"
#include "platform/folder_paths.h"
#include "platform/plugin_registry.h"
#include "services/tag_manager/tag_config_file.h"
#include "services/tag_manager/tagger_asset.h"
#include "services/tag_manager/tagger_files.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <stdexcept>

namespace zd {

namespace {

const QString kAsset = QStringLiteral("tools/id3-tag-cli");
// Shares one lock table with the folder keys. Those are absolute paths, so none of them can begin
// with this control character and collide with it.
const QString kInstallKey = QStringLiteral("\x01install-tagger");
const QString kError = QStringLiteral("ERROR");

std::runtime_error failure(const QString& text) { return std::runtime_error(text.toStdString()); }

// The folder set in the globals wins over the platform's own. With neither, the result is empty
// and installTaggerBlocking reports that as an error.
QString supportFolder(const Globals& globals) {
  if (!globals.appSupportPath.isEmpty()) return globals.appSupportPath;
  if (auto* paths = platform::plugin<platform::FolderPaths>()) return paths->applicationSupport();
  return {};
}

}  // namespace

TagManagerServiceImpl::TagManagerServiceImpl(Registry& registry)
    : m_globals(registry.find<Globals>()),
      m_log(getLogger(QStringLiteral("TagManagerService"))),
      m_locks(new KeyedLock(this)) {}

QCoro::Task<QString> TagManagerServiceImpl::getExecutablePath() {
  QPointer<TagManagerServiceImpl> self(this);
  // One install at a time: a second caller finds the tagger in place.
  KeyedLock::Guard guard = co_await m_locks->lock(kInstallKey);
  // The service may be destroyed while this call waits for the lock, and installTaggerCopy reads
  // its members.
  if (!self) co_return kError;
  co_return co_await installTaggerCopy();
}

// The copy is checked against the application's tagger on every call, off the
// GUI thread (a slow disk must not stall the window): after an update the new
// tagger replaces the old one.
QCoro::Task<QString> TagManagerServiceImpl::installTaggerCopy() {
  // Code after the await logs through this local instead of reading a member of a service that may
  // be gone by then.
  Logger& log = m_log;
  try {
    const QString support = supportFolder(m_globals);
    // The support folder is captured by value, so the worker thread reads no member. The search
    // for the asset also touches the disk and therefore runs inside the lambda.
    const auto work = [support]() { return installTaggerBlocking(assetPath(kAsset), support); };
    const TaggerInstall install = co_await runFileWork(work);
    for (const QString& step : install.steps) log.finest(step);
    if (install.path.isEmpty()) throw failure(install.error);
    co_return install.path;
  } catch (const std::exception& e) {
    log.severe(QStringLiteral("Could not install the tagger"), LogError::from(e));
  }
  co_return kError;
}

QCoro::Task<bool> TagManagerServiceImpl::writeTags(QString audioFilePath, std::optional<QString> coverPath,
                                                   TagValues values) {
  QPointer<TagManagerServiceImpl> self(this);
  // The folder is the lock key: /music/a/1.flac and /music/a/2.flac both give /music/a and run in
  // turn, while a file in /music/b does not wait for them.
  const QString folder = QFileInfo(audioFilePath).absolutePath();
  KeyedLock::Guard guard = co_await m_locks->lock(folder);
  if (!self) co_return false;
  // Awaited here rather than handed on, because the guard lives in this frame and must hold the
  // folder until the run and its clean-up are over.
  co_return co_await runTagger(std::move(audioFilePath), std::move(coverPath), std::move(values));
}

QCoro::Task<bool> TagManagerServiceImpl::runTagger(QString audioFilePath, std::optional<QString> coverPath,
                                                   TagValues values) {
  QPointer<TagManagerServiceImpl> self(this);
  Logger& log = m_log;
  // Declared outside the try block so that the clean-up after the handler can see it. Non-empty
  // means a configuration file may still have to be removed.
  QString configPath;
  try {
    const QFileInfo audio(audioFilePath);
    const QString folder = audio.absolutePath();
    const QString fileName = audio.fileName();
    const QString configName = tagConfigFileName(values, fileName);
    configPath = QDir(folder).filePath(configName);

    // The files are written off the GUI thread.
    const auto prepare = [configPath, coverPath, folder, content = tagConfigContent(values)]() {
      return prepareTaggingBlocking(configPath, coverPath, folder, content);
    };
    // A value here is the error text; an empty optional means the files are ready.
    const std::optional<QString> prepared = co_await runFileWork(prepare);
    if (prepared) {
      configPath.clear();  // none left behind
      throw failure(*prepared);
    }

    log.finest(QStringLiteral("Starting tagger..."));
    if (!self) co_return false;
    const QString tagger = co_await getExecutablePath();
    const auto lookUp = [tagger]() { return QFileInfo::exists(tagger); };
    const bool found = co_await runFileWork(lookUp);
    if (!found) {
      log.severe(QStringLiteral("Tagger not found at ") + tagger + QStringLiteral(", aborting tag"));
      co_return false;
    }
    log.finest(QStringLiteral("Tagger found in ") + tagger);
    log.finest(QStringLiteral("Starting process for file ") + fileName + QStringLiteral(" in dir ") + folder);

    // Both names go without a folder because the process runs inside it. For track number 3 in
    // /music/a/3.flac the call is "--config 3.flac.tag 3.flac", started in /music/a.
    const QStringList arguments{QStringLiteral("--config"), configName, fileName};
    ProcessOptions inFolder;
    inFolder.workingDirectory = folder;
    const auto result = co_await runProcess(tagger, arguments, std::move(inFolder));
    if (!result.started) throw failure(QStringLiteral("The tagger could not be started: ") + result.errorText);
    log.finer(QStringLiteral("Exited process : ") + QString::fromUtf8(result.standardOutput));
    // A non-zero exit is logged, not thrown, so it still passes through the removal below and then
    // returns false.
    bool ok = false;
    if (result.exitCode != 0) {
      log.severe(result.crashed ? QStringLiteral("The tagger crashed: ") + result.errorText
                                : QString::fromUtf8(result.standardError).trimmed());
    } else {
      log.finer(QStringLiteral("Process terminated correctly"));
      ok = true;
    }
    // Cleared before the wait: if the removal itself throws, the code after the handler does not
    // try it a second time.
    const QString leftover = configPath;
    configPath.clear();
    const auto cleanUp = [leftover]() { return removeIfPresentBlocking(leftover); };
    const bool removed = co_await runFileWork(cleanUp);
    if (removed) log.finer(QStringLiteral("Removing temp file"));
    co_return ok;
  } catch (const std::exception& e) {
    log.severe(QStringLiteral("Tagging failed for ") + audioFilePath, LogError::from(e));
  }
  // Not awaited from inside the handler: a coroutine cannot suspend in a catch block.
  if (!configPath.isEmpty()) {
    const auto cleanUp = [configPath]() { return removeIfPresentBlocking(configPath); };
    co_await runFileWork(cleanUp);
  }
  co_return false;
}

}  // namespace zd
